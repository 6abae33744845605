// The object stream of the design canvas: selected items and groups as the clipboard
// carries them (the object store's binary form) and as object files (".cpo", its text
// form). Layout, in this order:
//   map mode of the source document   int32 (text: "%d" line)
//   short name of the source          the tools layer's string form (tools_store.h)
//   object count n                    int32
//   n objects                         persistent::flush: class record, then serialize
// A group is written with its upper edge moved to y = 0 (and moved back afterwards);
// items stand at their document positions.
//
// Streams come from other processes and files: reading takes everything or nothing.
// Any fault (short data, a count or length past the end, an unknown or foreign class,
// a map mode other than 4 or 5, coordinates beyond kCanvasLimit) throws QVTError
// "Fehlerhafte Daten" before the document changes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Morv/core/canvas/design_canvas.h"

class persistent_store;

// The clipboard format of the stream and the file filter of object files.
inline constexpr char kMorvClipboardFormat[] = "CF_MORV";
inline constexpr char kObjectFileFilter[] = "Morv Exportdateien *.cpo|*.cpo||";
inline constexpr char kObjectFileExtension[] = ".cpo";
inline constexpr char kBadStreamError[] = "Fehlerhafte Daten";

// Writes the header and the objects in their order. Throws the store's QVTError.
void WriteObjects(persistent_store& store, CMorvDoc& doc, const std::vector<CPrintItem*>& objects);
// The stream in binary form, as the copy command puts it on the clipboard.
std::vector<std::uint8_t> CopyObjects(CMorvDoc& doc, const std::vector<CPrintItem*>& objects);
// Writes an object file in text form; false when it cannot be created.
bool ExportObjectFile(const std::string& path, CMorvDoc& doc, const std::vector<CPrintItem*>& objects);

// What a read put into the canvas.
struct ReadObjectsResult {
  std::int32_t groups = 0;  // inserted into the document by kind
  std::int32_t items = 0;   // waiting in DesignCanvas::Pasted for placing
};
// Reads a stream into the canvas: converted to the document's map mode, the source's
// application prefix swapped for the document's, symbols made unique. Groups go into
// the document by kind; loose items wait to be placed. Throws QVTError
// "Fehlerhafte Daten" with nothing changed for a damaged stream.
ReadObjectsResult ReadObjects(persistent_store& store, DesignCanvas& canvas);
// ReadObjects over clipboard bytes.
ReadObjectsResult PasteObjects(std::span<const std::uint8_t> bytes, DesignCanvas& canvas);
// ReadObjects over an object file; an empty result when the file cannot be opened.
ReadObjectsResult ImportObjectFile(const std::string& path, DesignCanvas& canvas);
