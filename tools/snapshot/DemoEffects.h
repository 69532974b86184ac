#pragma once

#include <memory>
#include <string>
#include <vector>

struct DemoContext;
class Effect;
class Script;

// The nineteen effects of the presentation, constructed in the program's order (water before
// blaster) and named as the program registers them. Used by the author tools and their tests
// to run the timeline without the program itself.
class DemoEffects {
public:
    struct Named {
        std::string name;
        Effect* effect;
    };

    // Constructs every effect with the context (each loads its pictures from the archive).
    explicit DemoEffects(DemoContext& context);
    // Destroys the effects, the last constructed first.
    ~DemoEffects();
    DemoEffects(const DemoEffects&) = delete;
    DemoEffects& operator=(const DemoEffects&) = delete;

    // In registration order.
    const std::vector<Named>& getEffects() const { return registration; }
    // Registers every effect with the script under its name, in registration order.
    void registerWith(Script& script) const;

    // The registered names in registration order, without constructing anything.
    static std::vector<std::string> names();

private:
    std::vector<std::unique_ptr<Effect>> constructed;
    std::vector<Named> registration;
};
