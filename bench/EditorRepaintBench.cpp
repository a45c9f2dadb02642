// What the editor's repaint costs per timer tick: the tick moves the meters and asks for a
// repaint of the whole editor, which the software renderer then draws. Timed at the panel's
// own size and at 200 %, where every picture comes from the 2x artwork.

#include "editor/VeloraAudioProcessorEditor.h"
#include "processor/VeloraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    void repaintPerTick (benchmark::State& state, int width, int height)
    {
        VeloraAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> base (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<VeloraAudioProcessorEditor*> (base.get());

        if (editor == nullptr)
        {
            state.SkipWithError ("the processor made no Velora editor");
            return;
        }

        // The size a zoom step gives, set directly so the benchmark leaves the user's
        // remembered zoom alone.
        editor->setSize (width, height);
        juce::Image frame (juce::Image::RGB, width, height, true);

        for (auto _ : state)
        {
            editor->timerCallback();
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (frame.getPixelAt (width / 2, height / 2));
        }

        processor.editorBeingDeleted (editor);
    }
} // namespace

BENCHMARK_CAPTURE (repaintPerTick, editor_repaint_100, 358, 692)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (repaintPerTick, editor_repaint_200, 716, 1384)->Unit (benchmark::kMillisecond);
