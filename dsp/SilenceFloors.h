#pragma once

namespace corvane::dsp
{
/** Levels at or below these are silent in the voice; the editor dims a source that sits there. */
inline constexpr float silentLevelDb = -90.0f; // oscillators, noise, output trims
inline constexpr float silentSubDb = -110.0f;  // the sub's own level
} // namespace corvane::dsp
