// The reader of preset files on its own: the guarded XML parse, the sanitiser, and the defaults a
// preset's missing parameters start at. A read preset lists every parameter once, each in range.

#include "FuzzSupport.h"
#include "processor/StateIO.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::maxInputBytes)
        return 0;

    auto& processor = fuzz::instrument();
    const auto xml = corvane::presets::parseXmlText (reinterpret_cast<const char*> (data), (int) size);
    if (xml == nullptr || ! xml->hasTagName (corvane::presets::ids::params.toString()))
        return 0;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return 0;

    static const auto parameters = [&processor]
    {
        std::vector<juce::RangedAudioParameter*> all;
        for (auto* parameter : processor.getParameters())
            all.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter));
        return all;
    }();

    processor.sanitiseState (tree);
    corvane::presets::addMissingParametersAtDefaults (tree, parameters);

    const auto listed = fuzz::requireSanitisedParameters (tree, processor.apvts);
    for (const auto* parameter : parameters)
        fuzz::require (parameter == nullptr || listed.count (parameter->getParameterID()) == 1,
                       "every parameter listed after the defaults are added");
    return 0;
}
