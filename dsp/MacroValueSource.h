#pragma once

namespace corvane::dsp
{
/** Where the voice reads the four performance macros. The instrument implements it, so the engine
    needs no type of the processor's. */
class MacroValueSource
{
public:
    virtual ~MacroValueSource() = default;

    /** The macro's current value in 0..1; 0 for an index out of range. */
    virtual float getMacroValue (int index) const = 0;
};
} // namespace corvane::dsp
