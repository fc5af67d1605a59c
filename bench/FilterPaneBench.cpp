#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/FilterComp.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
/** A design of one author group of that many tags, as the content sources make it for presets of distinct authors. */
FilterDesign authorsDesign (int numAuthors)
{
    TagGroup authors { "Author", {}, false };

    for (int i = 0; i < numAuthors; ++i)
        authors.tags.add (TagGroup::authorTagPrefix + "Author " + juce::String (i));

    FilterDesign design;
    design.groups.add (authors);
    return design;
}

/** A filter pane in a viewport of the browser's left pane size, as the browser holds it. */
struct FilterPane
{
    FilterPane()
    {
        comp.setLookAndFeel (&lookAndFeel);
        comp.configureChips (true, false, {}, {}, {});
        comp.setLayoutWidth (188);
        viewport.setViewedComponent (&comp, false);
        viewport.setBounds (0, 0, 200, 600);
    }

    ~FilterPane() { comp.setLookAndFeel (nullptr); }

    DefaultLookAndFeel lookAndFeel;
    FilterComp comp;
    juce::Viewport viewport;
};

/** The pane shows a new design of that many author tags: the rows rebuilt, measured and laid out, as after an
    import or at the editor's opening. */
void filterPaneShowsAuthors (benchmark::State& state)
{
    const auto numAuthors = (int) state.range (0);
    const auto designs = std::array { authorsDesign (numAuthors), authorsDesign (numAuthors + 1) };
    FilterPane pane;
    size_t turn = 0;

    for (auto _ : state)
        pane.comp.setDesign (designs[turn++ % designs.size()]);
}

/** The pane scrolls through an author group of that many tags, a screen at a time. */
void filterPaneScrollsAuthors (benchmark::State& state)
{
    FilterPane pane;
    pane.comp.setDesign (authorsDesign ((int) state.range (0)));
    auto y = 0;

    for (auto _ : state)
    {
        y = y + 600 < pane.comp.getHeight() ? y + 600 : 0;
        pane.viewport.setViewPosition (0, y);
    }
}
} // namespace

BENCHMARK (filterPaneShowsAuthors)->Unit (benchmark::kMillisecond)->Arg (20)->Arg (6000);
BENCHMARK (filterPaneScrollsAuthors)->Unit (benchmark::kMicrosecond)->Arg (6000);
