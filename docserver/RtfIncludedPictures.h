// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

// A Rich Text file includes a picture from elsewhere by a field, `INCLUDEPICTURE "address"`, with `\d` when
// the file keeps no copy of it. The office's RTF reader opens a local file that such a field names as it
// reads the document, before anything of this program can act and whatever the office's settings say, and
// takes the picture in. So the office is never given such a file: it reads a copy in which each field that
// links a picture is a small stand-in picture of the size the field's picture had, which UnlinkPictures
// then draws as a missing picture with its name. A field whose file keeps the picture and does not say `\d`
// becomes that kept picture. Every other byte of the file stays as it is, and so does every position of its
// text: a field and a picture are each one character.
struct TRtfWithoutIncludedPictures
{
    QByteArray rtf;
    // The address of stand-in i, as the field writes it ("http://example.org/x.png", "file:///tmp/x.png").
    std::vector<QString> addresses;
};

// The copy of `rtf` for the office; nothing when it is no Rich Text file or includes no picture.
std::optional<TRtfWithoutIncludedPictures> RtfWithoutIncludedPictures(const QByteArray& rtf);

// Which stand-in a picture of `widthPx` × `heightPx` pixels is, if it is one: a stand-in is one pixel wide
// and as many high as no picture of a test is.
std::optional<int> RtfStandInIndex(int widthPx, int heightPx);
