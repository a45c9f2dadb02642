/*
 * Describes each embedded editor image and its 2x twin, so the image tests can decode them and
 * check their pixel sizes. Each EditorImage pairs a name with its embedded bytes and byte count,
 * and with the width and height that the 1x picture must decode to. DenseImage wraps one of those
 * records with the 2x bytes and has no size of its own: its expected size is the base size
 * doubled. denseImages lists each of the twelve single images once, so a test can loop over every
 * 1x and 2x pair.
 */
#pragma once

#include <VeloraImages.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's embedded images as the look-and-feel loads them, for the image tests. */
struct EditorImage
{
    /* Short label for the image, unique among the entries. */
    const char* name;
    const char* data;
    int size;
    /* Width and height in pixels that the decoded 1x image must have. */
    int width;
    int height;

    /* Decodes through JUCE's image cache, so repeated loads of the same bytes can share one
       decoded image; bytes that fail to decode give an invalid Image. */
    juce::Image load() const { return juce::ImageCache::getFromMemory (data, size); }
};

inline const EditorImage panelImage { "panel", VeloraImages::panel_png, VeloraImages::panel_pngSize, 358, 692 };
inline const EditorImage vuNeedleFrames { "vuNeedle", VeloraImages::vu_needle_frames_png, VeloraImages::vu_needle_frames_pngSize, 162, 8500 };
inline const EditorImage knobBlackFrames { "knobBlack", VeloraImages::knob_black_frames_png, VeloraImages::knob_black_frames_pngSize, 60, 6060 };
inline const EditorImage knobTealFrames { "knobTeal", VeloraImages::knob_teal_frames_png, VeloraImages::knob_teal_frames_pngSize, 60, 6060 };
inline const EditorImage knobRedFrames { "knobRed", VeloraImages::knob_red_frames_png, VeloraImages::knob_red_frames_pngSize, 60, 6060 };
inline const EditorImage knobGreyFrames { "knobGrey", VeloraImages::knob_grey_frames_png, VeloraImages::knob_grey_frames_pngSize, 60, 6060 };
inline const EditorImage ledOffImage { "ledOff", VeloraImages::led_off_png, VeloraImages::led_off_pngSize, 18, 18 };
inline const EditorImage ledRedImage { "ledRed", VeloraImages::led_red_png, VeloraImages::led_red_pngSize, 18, 18 };
inline const EditorImage ledGreenImage { "ledGreen", VeloraImages::led_green_png, VeloraImages::led_green_pngSize, 18, 18 };
inline const EditorImage meterColumnFrames { "meterColumn", VeloraImages::meter_column_frames_png, VeloraImages::meter_column_frames_pngSize, 14, 728 };
inline const EditorImage displayGridImage { "displayGrid", VeloraImages::display_grid_frames_png, VeloraImages::display_grid_frames_pngSize, 195, 120 };
inline const EditorImage faderCapImage { "faderCap", VeloraImages::fader_cap_png, VeloraImages::fader_cap_pngSize, 18, 35 };

/** An image's 2x twin: the same picture drawn with every side doubled. */
struct DenseImage
{
    /* Supplies the name and the 1x size; the 2x size is derived from it, e.g. the 358 x 692 panel
       becomes 716 x 1384. */
    EditorImage base;
    const char* data;
    int size;

    juce::Image load() const { return juce::ImageCache::getFromMemory (data, size); }
};

/* Same order as the single images above, one entry for each. */
inline const DenseImage denseImages[] = {
    { panelImage, VeloraImages::panel_2x_png, VeloraImages::panel_2x_pngSize },
    { vuNeedleFrames, VeloraImages::vu_needle_frames_2x_png, VeloraImages::vu_needle_frames_2x_pngSize },
    { knobBlackFrames, VeloraImages::knob_black_frames_2x_png, VeloraImages::knob_black_frames_2x_pngSize },
    { knobTealFrames, VeloraImages::knob_teal_frames_2x_png, VeloraImages::knob_teal_frames_2x_pngSize },
    { knobRedFrames, VeloraImages::knob_red_frames_2x_png, VeloraImages::knob_red_frames_2x_pngSize },
    { knobGreyFrames, VeloraImages::knob_grey_frames_2x_png, VeloraImages::knob_grey_frames_2x_pngSize },
    { ledOffImage, VeloraImages::led_off_2x_png, VeloraImages::led_off_2x_pngSize },
    { ledRedImage, VeloraImages::led_red_2x_png, VeloraImages::led_red_2x_pngSize },
    { ledGreenImage, VeloraImages::led_green_2x_png, VeloraImages::led_green_2x_pngSize },
    { meterColumnFrames, VeloraImages::meter_column_frames_2x_png, VeloraImages::meter_column_frames_2x_pngSize },
    { displayGridImage, VeloraImages::display_grid_frames_2x_png, VeloraImages::display_grid_frames_2x_pngSize },
    { faderCapImage, VeloraImages::fader_cap_2x_png, VeloraImages::fader_cap_2x_pngSize },
};
