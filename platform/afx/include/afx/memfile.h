// CMemFile: a CFile held in memory, growing in steps of a given number of bytes.
//
// Memory the file allocates itself comes from malloc and is freed with free: a caller that
// Detaches such a buffer frees it with free. A buffer given to Attach (or the constructor) stays
// the caller's: the file never frees or reallocates it; when the file must grow past it, the
// contents move to a buffer of the file's own.
#pragma once

#include <afx/file.h>

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)

 public:
  explicit CMemFile(UINT growBytes = 1024);
  // Attach(buffer, bufferSize, growBytes).
  CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  ~CMemFile() override;

  // With growBytes 0 the file is the whole buffer and cannot grow; otherwise the file starts
  // empty and the buffer is room to write into. Raises CInvalidArgException while a buffer is
  // attached or owned (Detach or Close first).
  void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
  // Hands the buffer to the caller and leaves the file empty.
  BYTE* Detach();

  // A memory file has no path: Open raises CNotSupportedException.
  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  void Close() override;
  void Abort() override;
  CFile* Duplicate() const override;

  // Reading at or past the end returns fewer bytes (or 0).
  UINT Read(void* buffer, UINT count) override;
  // Writing past the end grows the file; a gap left by a Seek past the end reads as zeros.
  void Write(const void* buffer, UINT count) override;
  void Flush() override {}

  // A position past the end is allowed; before the start raises CFileException::badSeek.
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG newLength) override;

  // Only m_size is meaningful: no times, no attributes, no name.
  BOOL GetStatus(CFileStatus& status) const override;

 protected:
  // Makes the buffer hold at least newSize bytes; CMemoryException when it cannot grow.
  void GrowFile(SIZE_T newSize);
  void ReleaseBuffer();

  UINT m_nGrowBytes = 1024;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = FALSE;  // the buffer is the file's own
};
