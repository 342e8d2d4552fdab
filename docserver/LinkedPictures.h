// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <vector>

#include <QByteArray>
#include <QString>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "docserver/WordUnit.h"

// A test shows only what its file holds. A picture that the file links to (an address on the web, or a file
// elsewhere on the computer) would make the office fetch it while a page is built, which holds a page up for
// as long as a server takes not to answer, and would put a file from outside the test on the learner's
// page. The private profile keeps the office from fetching while it loads; a page's document is the
// office's own new one, though, which it trusts, and the copy of a linked picture pasted there is fetched
// all the same. So every linked picture of the loaded copy is put in the place of its link, before anything
// reads or copies the document: a drawing of a missing picture as large as the frame, with the picture's
// name in it ("[рисунок: x.png]"). The frame, its size, anchor and wrapping stay, and so does every
// position of the text. The file itself is never written.
//
// The office tells the address of a picture linked by an OpenDocument or Word 2007 file. A Word 97 file's
// linked picture it keeps as a link of its own, empty until fetched, whose address only its HTML export
// writes: when a picture of the document is empty, the document is exported once into a folder of its own
// under `scratchFolder` to learn the addresses. A Rich Text file's linked pictures come as the stand-ins of
// RtfWithoutIncludedPictures, stand-in i linked to `standInAddresses[i]`. A drawing shape filled with a
// linked picture is filled with the drawing instead, stretched over it.
//
// Returns the pictures as the file links them, the frames' in the order the office lists them and then the
// shapes'; throws a UNO exception when the office fails.
std::vector<TLinkedPicture> UnlinkPictures(const css::uno::Reference<css::lang::XComponent>& document,
                                           const css::uno::Reference<css::uno::XComponentContext>& context,
                                           const std::vector<QString>& standInAddresses,
                                           const QString& scratchFolder);

// The addresses that the office's HTML export of a document, written into `folder`, gives those of its
// pictures that are not files of the export itself: each picture's name (its frame's) → its address,
// relative sources resolved against the folder.
std::map<QString, QString> LinkedPictureSources(const QByteArray& html, const QString& folder);

// The name by which a page and the teacher's checker call a linked picture: the last part of its address,
// decoded ("схема 1.png"), or of its path ("C:\\Рисунки\\a.png"), or the whole address when it ends in no
// name.
QString LinkedPictureName(const QString& address);

// The drawing put in the place of a linked picture: an SVG of `widthMm` by `heightMm` with a grey frame and
// "[рисунок: NAME]" in it, as large as the drawing allows.
QByteArray MissingPictureDrawing(const QString& name, double widthMm, double heightMm);
