#pragma once
// The entry functions of the fuzz targets: each feeds one input to a reader of untrusted files and
// checks what must hold for every input. Both the libFuzzer harnesses and the corpus replay test
// call them, so the corpus checks the same things on every test run. A broken property throws
// std::logic_error; a memory error is for the sanitizers to find.

#include <QByteArray>

namespace kalmo::fuzz {

/// The document loader: decodeText and decodeEditorText with every encoding choice.
void document(const QByteArray& bytes);
/// The FIGlet font reader, and drawing with a font it accepts.
void figletFont(const QByteArray& bytes);
/// The library INI reader and writer.
void libraryIni(const QByteArray& bytes);
/// Picture loading with its pixel limit, and converting what loads.
void picture(const QByteArray& bytes);

}  // namespace kalmo::fuzz
