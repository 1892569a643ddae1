#pragma once
#include "ui/TextLine.h"
#include "ui/TileBackground.h"
#include "ui/TileFrame.h"
#include "ui/TileText.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

// The pictures of a tile's four looks, rendered from its text and frame without a widget.
// Take hands over what they are to show; each look is rendered when it is first asked for
// (Render), from what was taken last, and kept until something else is taken. Hover on the
// normal face shares the normal picture.
// A change of text alone does not render the normal picture anew: the runs that differ are
// drawn over it, on their background, and Render tells where its pixels changed, so that the
// screen needs only that part copied again.
// The pictures are in the colours of one scheme (ui/ColourScheme.h); what is taken is in the
// day's colours.
class TilePictures
{
public:
    explicit TilePictures(ColourScheme scheme = ColourScheme::Day)
        : m_scheme(scheme)
        , m_background(scheme)
    {}

    // What Take found different from what it took before.
    enum class Change {
        None,   // nothing: the pictures are kept
        Text,   // only the text: the normal picture will be drawn over
        Frame,  // colours, bevel, shape or size (perhaps text too): rendered anew
    };

    // What rendering a look did to the normal picture.
    struct NormalChange
    {
        // It was rendered anew: any of its pixels may differ.
        bool renderedAnew = false;
        // Otherwise the box around its pixels that the text drawn over changed (empty when
        // none did).
        QRect changed;
    };

    // Takes the text and frame the pictures are to show.
    Change Take(const std::vector<TextLine>& lines, const TileFrame& frame);

    // Renders the look's picture from what was taken, unless it already shows it.
    NormalChange Render(TileLook look);
    void RenderAll();

    // The look's picture as last rendered (null before its first render).
    const QImage& Picture(TileLook look) const { return m_pictures[static_cast<int>(look)]; }
    // Whether the look shows the normal picture (hover on the normal face does).
    bool ShowsNormal(TileLook look) const;
    const TileFrame& Frame() const { return m_frame; }
    ColourScheme Scheme() const { return m_scheme; }

private:
    // Lays out the text taken unless it is laid out.
    void LayOut();
    QImage RenderAnew(TileLook look);
    // Brings the normal picture from the text it shows (m_normalText) to the text taken,
    // drawing only where the two can differ; returns the box around the pixels that changed.
    QRect DrawChangedText();
    // What the text drawn over the normal picture is drawn on: the face with the leading runs
    // that stay already drawn (kept from the last change while they stay), or the bare face.
    // sameRuns: how many leading runs the picture's text and the text taken share. Sets
    // *nFirst to the number of runs the picture returned holds.
    const QImage& TextUnder(std::size_t sameRuns, std::size_t* nFirst);

    ColourScheme m_scheme;
    // In the scheme's colours.
    std::vector<TextLine> m_lines;
    TileFrame m_frame;
    // Of m_lines, made by the first render after they were taken (text set several times
    // between two paints is laid out once); m_layoutLines are the lines it was made from.
    TileLayout m_layout;
    std::vector<TextLine> m_layoutLines;
    bool m_laidOut = false;
    TileBackground m_background;
    QImage m_pictures[kTileLooks];
    bool m_rendered[kTileLooks] = {};  // the picture shows what was taken last
    // The text the normal picture shows, laid out. Valid while the frame stays, so that a
    // change of text alone is drawn over the old one.
    struct PictureText
    {
        bool valid = false;
        std::vector<TextLine> lines;
        TileLayout layout;
    };
    PictureText m_normalText;
    // The normal face with the first `runs` runs of `lines` (laid out as `layout`) drawn on it:
    // a value that changes below its title draws only itself. Valid while the frame stays.
    struct LeadingText
    {
        bool valid = false;
        std::size_t runs = 0;
        std::vector<TextLine> lines;
        TileLayout layout;
        QImage picture;
        // How many leading runs stayed at the last change (SIZE_MAX before the first).
        std::size_t lastSameRuns = SIZE_MAX;
    };
    LeadingText m_leading;
};
