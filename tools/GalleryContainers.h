#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Gallery sheets of the containers, choices and performance surfaces.
namespace gallery
{

struct Item
{
    juce::String label;
    int width, height;
    std::function<juce::Image (float scale)> render;
};

struct Sheet
{
    juce::String name;
    int columns;
    std::vector<Item> items;
};

std::vector<Sheet> containerSheets();

} // namespace gallery
