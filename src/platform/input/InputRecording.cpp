#include "platform/input/InputRecording.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Screen.h"

namespace bulwark {

namespace {

constexpr std::string_view kMagic = "BWREPLAY";
constexpr int kLastEventType = static_cast<int>(InputEvent::Type::Focus);
// Frame flags.
constexpr uint8_t kNewDeltaTime = 1;
constexpr uint8_t kNewScreen = 2;
constexpr uint8_t kNewPad = 4;
constexpr uint32_t kPadButtonMask = (uint32_t{1} << static_cast<int>(GamepadButton::Count)) - 1;

class Writer {
public:
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void Signed(int64_t v) { Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Float(float v) { Fixed(std::bit_cast<uint32_t>(v), 4); }
    void Text(std::string_view s) {
        Varint(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == in_.size(); }
    uint8_t U8() {
        if (pos_ >= in_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(in_[pos_++]);
    }
    uint64_t Fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t{U8()} << (8 * i);
        return v;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            v |= uint64_t{b & 0x7fu} << shift;
            if ((b & 0x80) == 0) return v;
        }
        ok_ = false;
        return 0;
    }
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // An int within [lo, hi]; anything else marks the input damaged.
    int Int(int lo, int hi) {
        const int64_t v = Signed();
        if (v < lo || v > hi) ok_ = false;
        return ok_ ? static_cast<int>(v) : 0;
    }
    float Float() { return std::bit_cast<float>(static_cast<uint32_t>(Fixed(4))); }
    // A count of items of at least `minBytes` each that can still be in the input.
    uint64_t Count(uint64_t minBytes, uint64_t limit) {
        const uint64_t n = Varint();
        if (n > limit || (minBytes > 0 && n > (in_.size() - pos_) / minBytes)) ok_ = false;
        return ok_ ? n : 0;
    }
    std::string Text() {
        const uint64_t n = Count(1, InputRecording::kMaxBytes);
        if (!ok_) return {};
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }

private:
    std::string_view in_;
    size_t pos_ = 0;
    bool ok_ = true;
};

bool HasKey(InputEvent::Type t) {
    return t == InputEvent::Type::KeyDown || t == InputEvent::Type::KeyUp;
}
bool HasFinger(InputEvent::Type t) {
    return t == InputEvent::Type::TouchBegin || t == InputEvent::Type::TouchMove ||
           t == InputEvent::Type::TouchEnd;
}
bool HasButton(InputEvent::Type t) {
    return t == InputEvent::Type::PointerDown || t == InputEvent::Type::PointerUp ||
           t == InputEvent::Type::Focus;
}
bool HasPosition(InputEvent::Type t) {
    return t != InputEvent::Type::KeyDown && t != InputEvent::Type::KeyUp &&
           t != InputEvent::Type::ReleaseAll && t != InputEvent::Type::Focus;
}

void WriteEvent(Writer& w, const InputEvent& e) {
    w.U8(static_cast<uint8_t>(e.type));
    if (HasKey(e.type)) w.Signed(static_cast<int>(e.key));
    if (HasFinger(e.type)) w.Signed(e.finger);
    if (HasButton(e.type)) w.Signed(e.button);
    if (HasPosition(e.type)) {
        w.Float(e.position.x);
        w.Float(e.position.y);
    }
}

InputEvent ReadEvent(Reader& r) {
    InputEvent e;
    const uint8_t type = r.U8();
    if (type > kLastEventType) {
        r.Int(1, 0);  // marks the input damaged
        return e;
    }
    e.type = static_cast<InputEvent::Type>(type);
    if (HasKey(e.type)) e.key = static_cast<KeyCode>(r.Int(0, static_cast<int>(KeyCode::Count) - 1));
    if (HasFinger(e.type)) e.finger = r.Int(-1'000'000, 1'000'000);
    if (HasButton(e.type)) e.button = r.Int(-1'000'000, 1'000'000);
    if (HasPosition(e.type)) {
        e.position.x = r.Float();
        e.position.y = r.Float();
    }
    return e;
}

void WritePad(Writer& w, const GamepadState& pad) {
    w.U8(pad.connected ? 1 : 0);
    w.Varint(pad.buttons);
    for (float v : {pad.left.x, pad.left.y, pad.right.x, pad.right.y})
        w.Float(v);
}

GamepadState ReadPad(Reader& r) {
    GamepadState pad;
    const uint8_t connected = r.U8();
    if (connected > 1) r.Int(1, 0);  // marks the input damaged
    pad.connected = connected == 1;
    pad.buttons = static_cast<uint32_t>(r.Varint());
    if (pad.buttons & ~kPadButtonMask) r.Int(1, 0);  // marks the input damaged
    pad.left.x = r.Float();
    pad.left.y = r.Float();
    pad.right.x = r.Float();
    pad.right.y = r.Float();
    return pad;
}

void WriteFrames(Writer& w, const std::vector<InputRecording::Frame>& frames) {
    w.Varint(frames.size());
    InputRecording::Frame last;
    size_t i = 0;
    while (i < frames.size()) {
        uint64_t run = 0;
        while (i < frames.size() && frames[i].events.empty() &&
               std::bit_cast<uint32_t>(frames[i].deltaTime) == std::bit_cast<uint32_t>(last.deltaTime) &&
               frames[i].screenWidth == last.screenWidth && frames[i].screenHeight == last.screenHeight &&
               frames[i].pad == last.pad) {
            ++run;
            ++i;
        }
        w.Varint(run);
        if (i == frames.size()) break;
        const InputRecording::Frame& f = frames[i];
        uint8_t flags = 0;
        if (std::bit_cast<uint32_t>(f.deltaTime) != std::bit_cast<uint32_t>(last.deltaTime))
            flags |= kNewDeltaTime;
        if (f.screenWidth != last.screenWidth || f.screenHeight != last.screenHeight) flags |= kNewScreen;
        if (!(f.pad == last.pad)) flags |= kNewPad;
        w.U8(flags);
        if (flags & kNewDeltaTime) w.Float(f.deltaTime);
        if (flags & kNewScreen) {
            w.Signed(f.screenWidth);
            w.Signed(f.screenHeight);
        }
        if (flags & kNewPad) WritePad(w, f.pad);
        w.Varint(f.events.size());
        for (const InputEvent& e : f.events)
            WriteEvent(w, e);
        last.deltaTime = f.deltaTime;
        last.screenWidth = f.screenWidth;
        last.screenHeight = f.screenHeight;
        last.pad = f.pad;
        ++i;
    }
}

bool ReadFrames(Reader& r, uint32_t version, std::vector<InputRecording::Frame>& frames) {
    // Version 1 kept no pad.
    const int known = version >= 2 ? (kNewDeltaTime | kNewScreen | kNewPad) : (kNewDeltaTime | kNewScreen);
    const uint64_t total = r.Varint();
    if (!r.ok() || total > InputRecording::kMaxFrames) return false;
    frames.clear();
    InputRecording::Frame last;
    while (r.ok() && frames.size() < total) {
        const uint64_t run = r.Varint();
        if (run > total - frames.size()) return false;
        frames.insert(frames.end(), run, last);
        if (frames.size() == total) break;
        InputRecording::Frame f = last;
        const uint8_t flags = r.U8();
        if (flags & ~known) return false;
        if (flags & kNewDeltaTime) f.deltaTime = r.Float();
        if (flags & kNewScreen) {
            f.screenWidth = r.Int(0, 1 << 16);
            f.screenHeight = r.Int(0, 1 << 16);
        }
        if (flags & kNewPad) f.pad = ReadPad(r);
        const uint64_t n = r.Count(1, InputRecording::kMaxBytes);
        f.events.reserve(n);
        for (uint64_t k = 0; k < n && r.ok(); ++k)
            f.events.push_back(ReadEvent(r));
        frames.push_back(f);
        last = std::move(f);
        last.events.clear();
    }
    return r.ok();
}

}  // namespace

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

const std::string* InputRecording::Property(std::string_view name) const {
    for (const auto& [key, value] : properties)
        if (key == name) return &value;
    return nullptr;
}

void InputRecording::SetProperty(std::string_view name, std::string value) {
    for (auto& [key, v] : properties)
        if (key == name) {
            v = std::move(value);
            return;
        }
    properties.emplace_back(std::string(name), std::move(value));
}

const std::string* InputRecording::File(std::string_view name) const {
    for (const auto& [key, bytes] : files)
        if (key == name) return &bytes;
    return nullptr;
}

std::string InputRecording::Encode() const {
    Writer body;
    body.Varint(properties.size());
    for (const auto& [key, value] : properties) {
        body.Text(key);
        body.Text(value);
    }
    body.Varint(files.size());
    for (const auto& [name, bytes] : files) {
        body.Text(name);
        body.Text(bytes);
    }
    WriteFrames(body, frames);
    body.Varint(checks.size());
    for (const Check& c : checks) {
        body.Varint(c.frame);
        body.Fixed(c.hash, 8);
    }
    Writer file;
    file.bytes().append(kMagic);
    file.Fixed(kFormatVersion, 4);
    file.Fixed(body.bytes().size(), 8);
    file.bytes().append(body.bytes());
    file.Fixed(Fnv1a(body.bytes()), 8);
    return std::move(file.bytes());
}

bool InputRecording::Decode(std::string_view bytes, InputRecording& out, std::string& error) {
    if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
        error = "not a replay file";
        return false;
    }
    Reader head(bytes.substr(kMagic.size()));
    const auto version = static_cast<uint32_t>(head.Fixed(4));
    const uint64_t size = head.Fixed(8);
    if (!head.ok()) {
        error = "the replay file is cut short";
        return false;
    }
    if (version < kOldestFormatVersion || version > kFormatVersion) {
        error = "the replay file has format version " + std::to_string(version) +
                "; this build reads versions " + std::to_string(kOldestFormatVersion) + " to " +
                std::to_string(kFormatVersion);
        return false;
    }
    const size_t bodyAt = kMagic.size() + 12;
    if (size > kMaxBytes || bytes.size() != bodyAt + size + 8) {
        error = "the replay file is damaged (its length does not match)";
        return false;
    }
    const std::string_view body = bytes.substr(bodyAt, size);
    Reader tail(bytes.substr(bodyAt + size));
    if (tail.Fixed(8) != Fnv1a(body)) {
        error = "the replay file is damaged (its checksum does not match)";
        return false;
    }
    InputRecording rec;
    rec.formatVersion = version;
    Reader r(body);
    for (uint64_t n = r.Count(2, kMaxBytes), i = 0; i < n && r.ok(); ++i) {
        std::string key = r.Text();
        rec.properties.emplace_back(std::move(key), r.Text());
    }
    for (uint64_t n = r.Count(2, kMaxBytes), i = 0; i < n && r.ok(); ++i) {
        std::string name = r.Text();
        rec.files.emplace_back(std::move(name), r.Text());
    }
    bool ok = r.ok() && ReadFrames(r, version, rec.frames);
    for (uint64_t n = ok ? r.Count(9, kMaxFrames) : 0, i = 0; i < n && r.ok(); ++i) {
        Check c;
        c.frame = r.Varint();
        c.hash = r.Fixed(8);
        rec.checks.push_back(c);
    }
    if (!ok || !r.ok() || !r.atEnd()) {
        error = "the replay file is damaged (its contents do not read)";
        return false;
    }
    out = std::move(rec);
    return true;
}

bool InputRecording::WriteFile(const std::string& path, std::string& error) const {
    const std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = Encode();
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            error = "could not write " + temp;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "could not write " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool InputRecording::ReadFile(const std::string& path, InputRecording& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "there is no replay file " + path;
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxBytes) {
        error = ec ? "cannot read " + path + ": " + ec.message() : path + " is too large for a replay file";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    if (!f && !f.eof()) {
        error = "cannot read " + path;
        return false;
    }
    return Decode(ss.str(), out, error);
}

void InputRecorder::Start() {
    if (started_) return;
    started_ = true;
    pending_.clear();
    Input::SetFrameTap([this](const std::vector<InputEvent>& events) {
        pending_.insert(pending_.end(), events.begin(), events.end());
    });
}

void InputRecorder::EndFrame(float deltaTime) {
    if (!started_) return;
    InputRecording::Frame f;
    f.deltaTime = deltaTime;
    f.screenWidth = Screen::width();
    f.screenHeight = Screen::height();
    f.events.swap(pending_);
    f.pad = Gamepad::state();
    recording_.frames.push_back(std::move(f));
}

void InputRecorder::Stop() {
    if (!started_) return;
    started_ = false;
    Input::SetFrameTap({});
}

InputPlayback::InputPlayback(const InputRecording& recording) : recording_(recording) {
    Input::SetPlayback(true);
    Gamepad::SetPlayback(true);
}

InputPlayback::~InputPlayback() {
    Gamepad::SetPlayback(false);
    Input::SetPlayback(false);
}

float InputPlayback::BeginFrame() {
    if (done()) return 0;
    const InputRecording::Frame& f = recording_.frames[next_++];
    if (f.screenWidth != Screen::width() || f.screenHeight != Screen::height())
        Screen::ReportSize(f.screenWidth, f.screenHeight);
    for (const InputEvent& e : f.events)
        Input::Inject(e);
    Gamepad::InjectState(f.pad);
    return f.deltaTime;
}

}  // namespace bulwark
