#pragma once
// What an OLE drag of the editor carries: one block of the program's private
// data in the clipboard format registered under kPrivateDataTypeName, on a
// global memory block (TYMED_HGLOBAL, DVASPECT_CONTENT, index -1, no target
// device). The data object offers that one format and nothing else; its
// format enumerator keeps a deep copy of the formats it lists.
//
// The COM objects count their references with interlocked operations and
// delete themselves at zero; everything else is for the GUI thread.

#include <cstddef>
#include <cstdint>
#include <ole2.h>
#include <windows.h>

namespace platform::win32 {

// The private clipboard format (registered once per process; 0 when the
// system refused it).
CLIPFORMAT privateClipboardFormat();
// The format record of the private data.
FORMATETC privateFormatEtc();

// A data object holding a copy of size bytes in the private format, with a
// reference count of 1; null when there is no memory for it.
IDataObject* createPrivateDataObject(const uint8_t* data, size_t size);

// A format enumerator over a deep copy of count formats (target devices
// copied with CoTaskMemAlloc), at position index, with a reference count of
// 1; null when there is no memory for it.
IEnumFORMATETC* createFormatEnumerator(const FORMATETC* formats, size_t count, size_t index = 0);

} // namespace platform::win32
