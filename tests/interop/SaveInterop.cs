// Reads and writes the game's save record with the .NET binary formatter, so the game's own reader
// and writer can be checked against the real serializer.
//
//   SaveInterop.exe write-default FILE    write a new record
//   SaveInterop.exe write-modified FILE   write a record with every field changed (some arrays resized)
//   SaveInterop.exe read FILE             print the record in FILE as JSON (types bound by name alone)
//   SaveInterop.exe print-modified        print the record write-modified writes, as JSON

using System;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// A library name and version unlike the game's, so reading the file proves the binder ignores them.
[assembly: AssemblyVersion("3.7.1.5")]

[Serializable]
public class GameSaves
{
    [Serializable]
    public class PlayerProperties
    {
        public Level armorLevel = new Level();
        public Level specialLevel = new Level();
        public int[] armorPrices = First(20, 1);
        public Level primaryWeaponLevel = new Level();
        public int selectedSkin = 0;
        public int[] skinOwned = First(20, 1);
        public int[] primaryWeaponsOwned = First(20, 1);
        public int[] sniperWeaponsOwned = First(20, 1);
        public int[] minigunWeaponsOwned = First(20, 1);
        public int[] specialWeaponsOwned = First(20, 1);
        public Level specialWeaponLevel = new Level();
        public Level currentSpecialWeapon = new Level();
        public Level currentSkin = new Level();
    }

    [Serializable]
    public class Level
    {
        public int level = 0;
    }

    public int currentPlayer = 0;
    public int currentMenuPlayer = 0;
    public int currentSecondaryWeapon = 0;
    public int currentMenuSecondaryWeapon = 0;
    public PlayerProperties[] playerProperties = NewSuits(20);
    public float fxVolume = 1f;
    public float musicVolume = 1f;
    public int currentMission = 0;
    public int currentObjective = 0;
    public int[] missionsLocked = Locked(25);
    public float[] money = new float[5];
    public int[] level = new int[] { 1, 1, 1, 1, 1 };
    public int[] levelPoints = new int[5];
    public int parts = 0;
    public float highScore = 0f;
    public bool tutorialSeen = false;
    public bool tutorialMenu = false;
    public bool consent = true;
    public bool consentGiven = false;
    public int[] levelExperience = new int[] { 0, 300, 600, 1200, 2400, 4800, 7200, 12000, 22000, 33000,
        44000, 55000, 66000, 77000, 88000, 99000, 110000, 121000, 132000, 143000 };
    public int[] characterOwned = Owned();
    public int[] charactersPrices = Prices();
    public Level currentPrimaryWeapon = new Level();
    public Level currentGunWeapon = new Level();
    public Level currentMinigunWeapon = new Level();
    public Level currentSniperWeapon = new Level();
    public Level currentRocketWeapon = new Level();
    public Level currentRifleWeapon = new Level();
    public int[] secondaryWeaponsOwned = First(20, 1);
    public int[] secondaryWeaponsPrices = First(20, 1);
    public int[] gunWeaponPrices = First(20, 1);
    public int[] minigunWeaponsPrices = First(20, 1);
    public int[] sniperWeaponsPrices = First(20, 1);

    static int[] First(int n, int v) { int[] a = new int[n]; a[0] = v; return a; }
    static PlayerProperties[] NewSuits(int n)
    {
        PlayerProperties[] a = new PlayerProperties[n];
        for (int i = 0; i < n; i++) a[i] = new PlayerProperties();
        return a;
    }
    static int[] Locked(int n)
    {
        int[] a = new int[n];
        for (int i = 1; i < n; i++) a[i] = 1;
        return a;
    }
    static int[] Owned() { int[] a = new int[20]; a[0] = 1; a[1] = 1; return a; }
    static int[] Prices() { int[] a = new int[20]; a[0] = 1; a[1] = 1; a[2] = 10; a[3] = 15; a[4] = 20; return a; }
}

// Resolves every type by its name within this program, whatever library the stream names.
sealed class NameOnlyBinder : SerializationBinder
{
    public override Type BindToType(string assemblyName, string typeName)
    {
        if (string.IsNullOrEmpty(assemblyName) || string.IsNullOrEmpty(typeName)) return null;
        return typeof(GameSaves).Assembly.GetType(typeName);
    }
}

static class Program
{
    static int Main(string[] args)
    {
        try
        {
            if (args.Length == 2 && args[0] == "write-default") { Write(new GameSaves(), args[1]); return 0; }
            if (args.Length == 2 && args[0] == "write-modified") { Write(Modified(), args[1]); return 0; }
            if (args.Length == 2 && args[0] == "read") { Console.Write(Json(Read(args[1]))); return 0; }
            if (args.Length == 1 && args[0] == "print-modified") { Console.Write(Json(Modified())); return 0; }
            Console.Error.WriteLine("usage: SaveInterop.exe write-default|write-modified|read FILE | print-modified");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }

    static void Write(GameSaves saves, string path)
    {
        using (FileStream f = File.Create(path)) new BinaryFormatter().Serialize(f, saves);
    }

    static GameSaves Read(string path)
    {
        BinaryFormatter bf = new BinaryFormatter();
        bf.Binder = new NameOnlyBinder();
        using (FileStream f = File.OpenRead(path)) return (GameSaves)bf.Deserialize(f);
    }

    // Every field differs from its default; some arrays change length; odd floats test exact bits.
    static GameSaves Modified()
    {
        GameSaves s = new GameSaves();
        s.currentPlayer = 3;
        s.currentMenuPlayer = 4;
        s.currentSecondaryWeapon = 2;
        s.currentMenuSecondaryWeapon = 1;
        s.playerProperties = new GameSaves.PlayerProperties[3];
        for (int i = 0; i < s.playerProperties.Length; i++)
        {
            GameSaves.PlayerProperties p = new GameSaves.PlayerProperties();
            p.armorLevel.level = 1 + i;
            p.specialLevel.level = 2 + i;
            p.armorPrices = new int[] { 5 + i, -7, int.MaxValue };
            p.primaryWeaponLevel.level = 3 + i;
            p.selectedSkin = 2 - i;
            p.skinOwned[i + 1] = 1;
            p.primaryWeaponsOwned = new int[0];
            p.sniperWeaponsOwned[19] = 9;
            p.minigunWeaponsOwned = new int[] { int.MinValue };
            p.specialWeaponsOwned[5] = 6 + i;
            p.specialWeaponLevel.level = 4 + i;
            p.currentSpecialWeapon.level = 5 + i;
            p.currentSkin.level = 6 + i;
            s.playerProperties[i] = p;
        }
        s.fxVolume = 0.1f;
        s.musicVolume = 0f;
        s.currentMission = 7;
        s.currentObjective = 2;
        s.missionsLocked = new int[] { 0, 0, 0, 1 };
        s.money = new float[] { 12.5f, 1e-7f, 3.4028235e38f, -0.0f, 1000.25f, 7f };
        s.level = new int[] { 2, 3, 4, 5, 16 };
        s.levelPoints = new int[] { 1, 0, 2, 0, 9 };
        s.parts = 123456;
        s.highScore = 98765.4321f;
        s.tutorialSeen = true;
        s.tutorialMenu = true;
        s.consent = false;
        s.consentGiven = true;
        s.levelExperience[3] = 1;
        s.characterOwned[4] = 1;
        s.charactersPrices = new int[] { 1, 1, 10 };
        s.currentPrimaryWeapon.level = 11;
        s.currentGunWeapon.level = 12;
        s.currentMinigunWeapon.level = 13;
        s.currentSniperWeapon.level = 14;
        s.currentRocketWeapon.level = 15;
        s.currentRifleWeapon.level = 16;
        s.secondaryWeaponsOwned[2] = 1;
        s.secondaryWeaponsPrices[1] = 40;
        s.gunWeaponPrices = new int[25];
        s.minigunWeaponsPrices[0] = 2;
        s.sniperWeaponsPrices[19] = -1;
        return s;
    }

    // The JSON form of the game's save tool: fields in declaration order, levels as {"level": n}.
    static string Json(GameSaves s)
    {
        StringBuilder b = new StringBuilder();
        b.Append('{');
        bool first = true;
        foreach (FieldInfo f in typeof(GameSaves).GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            if (!first) b.Append(',');
            first = false;
            b.Append('"').Append(f.Name).Append("\":");
            Value(b, f.GetValue(s));
        }
        b.Append('}');
        return b.ToString();
    }

    static void Value(StringBuilder b, object v)
    {
        if (v == null) { b.Append("null"); return; }
        if (v is int) { b.Append(((int)v).ToString(CultureInfo.InvariantCulture)); return; }
        if (v is bool) { b.Append((bool)v ? "true" : "false"); return; }
        if (v is float) { Float(b, (float)v); return; }
        if (v is Array)
        {
            b.Append('[');
            Array a = (Array)v;
            for (int i = 0; i < a.Length; i++) { if (i > 0) b.Append(','); Value(b, a.GetValue(i)); }
            b.Append(']');
            return;
        }
        b.Append('{');
        bool first = true;
        foreach (FieldInfo f in v.GetType().GetFields(BindingFlags.Public | BindingFlags.Instance))
        {
            if (!first) b.Append(',');
            first = false;
            b.Append('"').Append(f.Name).Append("\":");
            Value(b, f.GetValue(v));
        }
        b.Append('}');
    }

    static void Float(StringBuilder b, float f)
    {
        if (float.IsNaN(f)) { b.Append("\"NaN\""); return; }
        if (float.IsPositiveInfinity(f)) { b.Append("\"Infinity\""); return; }
        if (float.IsNegativeInfinity(f)) { b.Append("\"-Infinity\""); return; }
        // Negative zero keeps its sign; "R" gives the shortest text that reads back to the same bits.
        string t = f.ToString("R", CultureInfo.InvariantCulture);
        if (f == 0 && BitConverter.GetBytes(f)[3] == 0x80) t = "-0.0";
        b.Append(t);
    }
}
