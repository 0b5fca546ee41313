#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// RTF drawn into one picture for the HTML view: the document is laid out at the pane's width
// and drawn page by page, each page trimmed of its white bottom rows.
namespace RtfPreviewLimits {
constexpr int MinWidth = 200;
constexpr int MaxWidth = 1600;
constexpr int PageHeight = 1200;
constexpr int StripHeight = 12000;
// White space left of, right of and above the text on every page; the bottom margin of a page
// is trimmed away with its other white rows.
constexpr int Margin = 12;
} // namespace RtfPreviewLimits

// The picture's width for a pane width: at least 200, at most 1600 pixels.
int RtfPictureWidth(int APaneWidth);

// The font for text that names none.
QFont RtfDefaultFont();

// The RTF drawn at the pane's width (clamped), at most 12000 pixels high; a null image when
// the bytes are empty, are not RTF or draw nothing.
QImage RenderRtfPicture(const QByteArray& ARtfBytes, int APaneWidth);

// An HTML page showing the RTF's picture. Empty when there is nothing to draw, so the caller
// shows the plain text instead; the escaped plain text in a <pre> when the picture cannot be
// encoded.
QString RtfToPreviewHtml(const QByteArray& ARtfBytes, const QString& APlainText, int AWidth);

// The number of rows down to the last one that holds a pixel other than white (the alpha
// byte is ignored); 0 for an all-white or empty picture.
int ContentHeight(const QImage& AImage);

// "data:image/png;base64," and the PNG's Base64 text in lines of 76 characters separated by
// CR LF; empty for an empty picture.
QString BitmapToPngDataUrl(const QImage& AImage);
