#include "GuiTestBench.h"

#include "widgets/FrameTimer.h"
#include "widgets/PeakLevelMeter.h"

#include <functional>
#include <memory>

using halvet::widgets::FrameTimer;

namespace
{
struct Counting final : FrameTimer
{
    std::function<void()> onTick;
    int ticks = 0;
    void timerCallback() override
    {
        ++ticks;
        if (onTick)
            onTick();
    }
};
} // namespace

// Clients of the shared clock keep their own rates, whatever else runs beside them.
TEST (FrameTimer, ClientsKeepTheirOwnRatesOnOneBeat)
{
    Counting fast, slow;
    fast.startTimerHz (30);
    slow.startTimerHz (10);
    bench::pumpMessages (1000);
    fast.stopTimer();
    slow.stopTimer();
    // Wide bounds: a loaded machine delays beats, it never adds any.
    EXPECT_GE (fast.ticks, 12);
    EXPECT_LE (fast.ticks, 31);
    EXPECT_GE (slow.ticks, 4);
    EXPECT_LE (slow.ticks, 11);
    EXPECT_GT (fast.ticks, 2 * slow.ticks);
}

// A callback may destroy, stop or start any client, itself included, in the middle of a beat.
TEST (FrameTimer, CallbacksMayDestroyAndStartClients)
{
    auto doomed = std::make_unique<Counting>();
    Counting killer, selfStopper, late;
    killer.onTick = [&] { doomed.reset(); late.startTimerHz (30); };
    selfStopper.onTick = [&] { selfStopper.stopTimer(); };
    killer.startTimerHz (30);
    doomed->startTimerHz (30);
    selfStopper.startTimerHz (30);
    ASSERT_TRUE (bench::pumpUntil ([&] { return late.ticks >= 2; }, 3000));
    EXPECT_EQ (doomed, nullptr);
    EXPECT_EQ (selfStopper.ticks, 1);
    EXPECT_FALSE (selfStopper.isTimerRunning());
}

// A meter at rest needs no clock: it comes to rest after a level falls away, and a new level wakes it.
TEST (FrameTimer, PeakMeterRestsWhenNothingMoves)
{
    halvet::widgets::PeakLevelMeter meter;
    EXPECT_TRUE (meter.isAtRest());
    meter.setLevel (-6.0f);
    EXPECT_FALSE (meter.isAtRest());
    meter.timerCallback(); // the bar rises at once
    meter.setLevel (-120.0f);
    EXPECT_FALSE (meter.isAtRest());
    auto ticks = 0;
    for (; ticks < 1000 && ! meter.isAtRest(); ++ticks)
        meter.timerCallback();
    EXPECT_TRUE (meter.isAtRest());
    EXPECT_LE (meter.getPeakLevel(), halvet::widgets::PeakLevelMeter::scaleFloor);
    EXPECT_LT (ticks, 60 * 6); // the peak's hold and fall to the scale's floor, not to silence
}
