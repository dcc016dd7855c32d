// SPDX-License-Identifier: GPL-2.0-or-later
#include "uninterruptedsleep.h"

#include <cerrno>
#include <ctime>

// Sleeps with nanosleep, which writes the time left back into `left` when a signal interrupts it,
// and goes on with that.
void sleepUninterrupted(std::chrono::nanoseconds duration)
{
    if (duration <= std::chrono::nanoseconds::zero())
        return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    // 1.5 s becomes 1 and 500000000.
    timespec left { time_t(seconds.count()), long((duration - seconds).count()) };
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) { }
}
