#pragma once

namespace corvane::ui
{
/** The five workspace pages; the values are what the footer tabs send, the settings file and the
    processor store. */
enum class MainPage : int
{
    sound = 0,
    perform = 1,
    pattern = 2,
    effects = 3,
    matrix = 4
};

inline constexpr int mainPageCount = 5;
} // namespace corvane::ui
