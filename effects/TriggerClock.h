#pragma once

// A start time set by a trigger: idle until the trigger fires, armed until the next render,
// then the time of that render. Real is double, or float where an effect keeps the clock in
// single precision (the latched time is then rounded to float, elapsed times are computed in
// double from the rounded value).
template <typename Real = double>
class TriggerClock {
public:
    static constexpr Real CLOCK_IDLE = Real(-2.0);
    static constexpr Real CLOCK_ARMED = Real(-1.0);

    // The trigger fired: the next latch() takes its time. Re-arming a running clock restarts it.
    void arm() { value = CLOCK_ARMED; }
    // Back to "never fired".
    void stop() { value = CLOCK_IDLE; }
    // Called at the top of render: an armed clock starts at this time.
    void latch(double time)
    {
        if (value == CLOCK_ARMED)
            value = static_cast<Real>(time);
    }

    bool isIdle() const { return value == CLOCK_IDLE; }
    bool isArmed() const { return value == CLOCK_ARMED; }
    bool isRunning() const { return !isIdle() && !isArmed(); }
    // Negative after a seek backwards; only meaningful while running.
    double elapsed(double time) const { return time - static_cast<double>(value); }
    Real get() const { return value; }

private:
    Real value = CLOCK_IDLE;
};
