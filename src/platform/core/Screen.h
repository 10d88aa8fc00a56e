#pragma once
// Screen and application settings. The window backend reports the real size; the headless backend
// reports 1280 x 720.

namespace bulwark {

enum class SleepTimeout { SystemSetting = -2, NeverSleep = -1 };

class Screen {
public:
    static int width() { return State().width; }
    static int height() { return State().height; }
    static bool fullScreen() { return State().fullScreen; }
    static int refreshRate() { return State().refreshRate; }
    // Resolution the game asked for (the window backend renders at it and scales to the window).
    static void SetResolution(int w, int h, bool full, int hz = 60) {
        State().width = w;
        State().height = h;
        State().fullScreen = full;
        State().refreshRate = hz;
        ++State().resolutionChanges;
    }
    // Size of the drawable area as the backend reports it (a resize); not a resolution change.
    static void ReportSize(int w, int h) {
        State().width = w;
        State().height = h;
    }
    static int resolutionChanges() { return State().resolutionChanges; }
    static SleepTimeout sleepTimeout() { return State().sleep; }
    static void SetSleepTimeout(SleepTimeout s) { State().sleep = s; }
    static void Reset() { State() = Values{}; }

private:
    struct Values {
        int width = 1280;
        int height = 720;
        bool fullScreen = false;
        int refreshRate = 60;
        int resolutionChanges = 0;
        SleepTimeout sleep = SleepTimeout::SystemSetting;
    };
    static Values& State() {
        static Values v;
        return v;
    }
};

class Application {
public:
    static int targetFrameRate() { return Rate(); }
    static void SetTargetFrameRate(int fps) { Rate() = fps; }

private:
    static int& Rate() {
        static int rate = -1;
        return rate;
    }
};

}  // namespace bulwark
