/*
 * Implements a file in a memory block. Read and Write move m_nPosition through a buffer of
 * m_nBufferSize bytes, of which the first m_nFileSize are the contents, and GrowFile enlarges the
 * buffer when Write or SetLength needs more. m_bAutoDelete records who owns the block: memory
 * allocated here is freed by ReleaseBuffer, while an attached buffer is left to its caller.
 * Growing may move the block, so older pointers into it go stale.
 */
#include <afx/memfile.h>

#include <cstdlib>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes) {}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) { Attach(buffer, bufferSize, growBytes); }

CMemFile::~CMemFile() { ReleaseBuffer(); }

// With growBytes 0 the buffer counts as full of readable data and cannot grow; otherwise the file
// starts empty and the buffer is space to write into.
void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes) {
  if (m_lpBuffer != nullptr || (buffer == nullptr && bufferSize != 0)) AfxThrowInvalidArgException();
  m_nGrowBytes = growBytes;
  m_nPosition = 0;
  m_nBufferSize = bufferSize;
  m_nFileSize = growBytes == 0 ? bufferSize : 0;
  m_lpBuffer = buffer;
  m_bAutoDelete = FALSE;
}

// The caller takes over the block. If GrowFile has replaced it, it came from malloc or realloc and
// must be released with free.
BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
  return buffer;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException*) { AfxThrowNotSupportedException(); }

void CMemFile::ReleaseBuffer() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_bAutoDelete = FALSE;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
}

void CMemFile::Close() { ReleaseBuffer(); }

void CMemFile::Abort() { ReleaseBuffer(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::GrowFile(SIZE_T newSize) {
  if (newSize <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole steps: going from 100 bytes to 1500 in steps of 1024 takes 2 steps and
  // gives 2148.
  const SIZE_T steps = (newSize - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  if (steps > (std::numeric_limits<SIZE_T>::max() - m_nBufferSize) / m_nGrowBytes) AfxThrowMemoryException();
  const SIZE_T newBufferSize = m_nBufferSize + steps * m_nGrowBytes;
  BYTE* grown = nullptr;
  if (m_bAutoDelete) {
    grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, newBufferSize));
  } else {
    // The caller's buffer is never reallocated: the contents move to one of our own.
    grown = static_cast<BYTE*>(std::malloc(newBufferSize));
    if (grown != nullptr && m_nFileSize > 0) std::memcpy(grown, m_lpBuffer, m_nFileSize);
  }
  // When realloc fails the old block stays valid and m_lpBuffer still points to it, so the file is
  // unchanged.
  if (grown == nullptr) AfxThrowMemoryException();
  m_lpBuffer = grown;
  m_nBufferSize = newBufferSize;
  m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (count == 0 || m_nPosition >= m_nFileSize) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  const SIZE_T left = m_nFileSize - m_nPosition;
  const UINT n = left < count ? static_cast<UINT>(left) : count;
  std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  if (m_nPosition > std::numeric_limits<SIZE_T>::max() - count) AfxThrowMemoryException();
  const SIZE_T endPosition = m_nPosition + count;
  GrowFile(endPosition);
  // A seek past the end leaves a gap that must read as zeros: with size 10, position 15 and 5
  // bytes to write, bytes 10 to 14 are cleared and the size becomes 20.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
  m_nPosition = endPosition;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  switch (from) {
    case begin:
      break;
    case current:
      base = static_cast<LONGLONG>(m_nPosition);
      break;
    case end:
      base = static_cast<LONGLONG>(m_nFileSize);
      break;
    default:
      AfxThrowInvalidArgException();
  }
  // A position past the end is allowed and allocates nothing until a write; a negative or
  // overflowing one is refused.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > std::numeric_limits<LONGLONG>::max() - offset))
    AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<SIZE_T>(base + offset);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  if (newLength > std::numeric_limits<SIZE_T>::max()) AfxThrowMemoryException();
  const auto length = static_cast<SIZE_T>(newLength);
  GrowFile(length);
  // Bytes past the old end may be fresh memory or data left from an earlier shrink, so they are
  // cleared. Shrinking keeps the buffer and pulls the position back if needed.
  if (length > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
  if (m_nPosition > length) m_nPosition = length;
  m_nFileSize = length;
}

BOOL CMemFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus();
  status.m_size = m_nFileSize;
  return TRUE;
}
