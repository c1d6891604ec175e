#pragma once
// Loads fontconfig's configuration and font caches on a second thread while the window system
// connects: the first text drawn (the splash) then finds them ready instead of parsing them.
#include <thread>

class FontconfigWarmUp {
public:
    FontconfigWarmUp();
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp &) = delete;
    FontconfigWarmUp &operator=(const FontconfigWarmUp &) = delete;

    // Returns once the loading is over; nothing to wait for where fontconfig is not used.
    void wait();

private:
    std::thread thread_;
};
