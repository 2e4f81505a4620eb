#include "processor/UndoSteps.h"

namespace corvane
{
namespace
{
    bool onMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
} // namespace

UndoSteps::UndoSteps (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& t, juce::UndoManager& u)
    : processor (p), tree (t), undoManager (u)
{
    processor.addListener (this);
}

UndoSteps::~UndoSteps() { processor.removeListener (this); }

void UndoSteps::commit()
{
    // Copying the state is the tree's one public way to write pending parameter values into it.
    tree.copyState();
}

void UndoSteps::startStep()
{
    commit(); // what came before belongs to the previous step
    undoManager.beginNewTransaction();
}

void UndoSteps::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    if (openBatches == 0 && onMessageThread())
        startStep();
}

void UndoSteps::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    if (openBatches == 0 && onMessageThread())
        commit();
}

UndoSteps::Batch::Batch (UndoSteps& s) : steps (s)
{
    if (steps.openBatches++ == 0)
        steps.startStep();
}

UndoSteps::Batch::~Batch()
{
    if (--steps.openBatches == 0)
        steps.commit();
}
} // namespace corvane
