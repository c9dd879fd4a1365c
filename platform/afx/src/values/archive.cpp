/*
 * Moves values, strings and object graphs between memory and a CFile through one buffer that
 * serves either loading or storing. Scalars pass through the buffer, larger blocks may bypass it,
 * and strings and counts carry length prefixes that widen as needed. Classes and objects share a
 * single run of index numbers, so a repeated one is stored as its index. The store map and the
 * load array must therefore advance in the same order on both sides. Flush or Close pushes pending
 * bytes out, while Abort discards them along with the index tables.
 */
#include <afx/archive.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include <win32/win32.h>

#include "text_line.h"

namespace {

// MFC's tags in front of each stored object or class.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
// The top bit marks a reference to a known class and the low 15 bits hold its index.
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
// Announces a DWORD tag, so an index fits the 16-bit form only up to 0x7FFE.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// A class with this schema cannot be stored; WriteClass and ReadClass both refuse it.
constexpr UINT kNotSerial = 0xFFFF;

// PutBytes does not test the room again after a flush, so the buffer must hold the widest single
// value, such as an 8-byte double.
constexpr std::size_t kMinBufferSize = 16;
// A stored class name is read into a buffer of this size, as MFC does; longer names are bad data.
constexpr std::size_t kClassNameBuffer = 64;
// Long strings are read in pieces, so memory follows the bytes actually there.
constexpr std::size_t kReadChunk = 64 * 1024;

// Builds each unit low byte first whatever the host's byte order: 0x41 0x00 becomes 0x0041. The
// units are then converted to the ANSI code page. An odd last byte would be dropped by the
// division.
std::string WideToAnsi(const std::string& littleEndianUtf16) {
  std::u16string wide(littleEndianUtf16.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(static_cast<BYTE>(littleEndianUtf16[2 * i]) |
                                    (static_cast<BYTE>(littleEndianUtf16[2 * i + 1]) << 8));
  // WideCharToMultiByte treats a zero count as an error, so empty text is answered before the
  // call.
  if (wide.empty()) return {};
  const int count = static_cast<int>(wide.size());
  // With no output buffer the call just reports the size. Because the count is explicit, no
  // terminator is included in it.
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string ansi(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), count, ansi.data(), needed, nullptr, nullptr);
  return ansi;
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer) : m_pFile(file), m_nMode(mode) {
  if (file == nullptr) AfxThrowInvalidArgException();
  m_strFileName = file->GetFilePath();
  // A caller's buffer under 16 bytes is passed over for one the archive owns. A zero or negative
  // size gives 16 bytes.
  if (buffer != nullptr && bufferSize >= static_cast<int>(kMinBufferSize)) {
    m_lpBufStart = static_cast<BYTE*>(buffer);
    m_nBufSize = static_cast<std::size_t>(bufferSize);
  } else {
    m_nBufSize = std::max<std::size_t>(kMinBufferSize, bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 0);
    m_ownBuffer.resize(m_nBufSize);
    m_lpBufStart = m_ownBuffer.data();
  }
  m_lpBufCur = m_lpBufStart;
  // The end pointer has two meanings: when loading it is the end of the bytes read so far, at
  // first none; when storing it is the end of the whole buffer.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
  m_loadArray.emplace_back();  // index 0: the null object
}

CArchive::~CArchive() {
  // With bNoFlushOnDelete set, bytes still buffered are dropped by the Abort below.
  if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0) {
    try {
      Close();
    } catch (...) {
      // A destructor cannot report; callers that care call Close themselves.
    }
  }
  Abort();
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
  // Close and Abort clear the file pointer, so an archive used after either one ends up here.
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

void CArchive::CheckLoading() const {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

// When loading, hands read-ahead back to the file: if 100 bytes were buffered and 30 used, it
// seeks back 70, and the file then stands where the reader logically is.
void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsLoading()) {
    const auto unread = static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    if (unread > 0) m_pFile->Seek(-unread, CFile::current);
    return;
  }
  if (m_lpBufCur != m_lpBufStart) {
    const auto pending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
    m_pFile->Write(m_lpBufStart, pending);
    // Reset after the write, so the bytes stay buffered if Write throws.
    m_lpBufCur = m_lpBufStart;
  }
}

// Detaches from the file without closing it. A second call does nothing, because Flush returns at
// once when there is no file.
void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_pFile = nullptr;
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
  m_storeMap.clear();
  // Slot 0 stays for the null object, which is why numbering restarts at 1.
  m_loadArray.resize(1);
  m_nMapCount = 1;
}

// The count must not exceed the buffer size, as the copy after the flush relies on it. Larger
// blocks go through Write.
void CArchive::PutBytes(const BYTE* bytes, std::size_t count) {
  CheckStoring();
  if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < count) Flush();
  std::memcpy(m_lpBufCur, bytes, count);
  m_lpBufCur += count;
}

// Tries to have the needed bytes contiguous in the buffer and reads ahead as far as there is room.
// At the end of the file it stops short without an error, so callers must look at what is there.
void CArchive::FillBuffer(std::size_t needed) {
  const auto left = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
  if (left >= needed) return;
  // The unread bytes move to the front to make room, and memmove is needed as the ranges can
  // overlap. With a 16-byte buffer and 3 bytes left, 13 become free.
  if (left > 0 && m_lpBufCur != m_lpBufStart) std::memmove(m_lpBufStart, m_lpBufCur, left);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + left;
  while (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < needed) {
    const auto room = static_cast<UINT>(m_lpBufStart + m_nBufSize - m_lpBufMax);
    const UINT got = m_pFile->Read(m_lpBufMax, room);
    if (got == 0) break;
    m_lpBufMax += got;
  }
}

void CArchive::GetBytes(BYTE* bytes, std::size_t count) {
  CheckLoading();
  FillBuffer(count);
  // All or nothing: on a short file the caller's memory is untouched and the remaining bytes stay
  // buffered.
  if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < count)
    AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
  std::memcpy(bytes, m_lpBufCur, count);
  m_lpBufCur += count;
}

// Returns fewer bytes than asked at the end of the file instead of throwing, so callers must
// compare the result. With a 4096-byte buffer holding 100 bytes, a request for 5000 copies those
// 100 and reads the other 4900 directly.
UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    const auto buffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (buffered > 0) {
      const UINT n = std::min(buffered, count - done);
      std::memcpy(out + done, m_lpBufCur, n);
      m_lpBufCur += n;
      done += n;
      continue;
    }
    // The buffer is empty by now, so reading past it cannot skip or reorder bytes.
    if (count - done >= m_nBufSize) {
      // Large reads go straight to the caller's memory.
      const UINT got = m_pFile->Read(out + done, count - done);
      if (got == 0) break;
      done += got;
      continue;
    }
    FillBuffer(count - done);
    if (m_lpBufMax == m_lpBufCur) break;
  }
  return done;
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  if (count > static_cast<std::size_t>(m_lpBufMax - m_lpBufCur)) {
    // Pending bytes must reach the file before a direct write, or the order would break. With a
    // 16-byte buffer holding 10, a write of 20 flushes the 10 and then goes straight out; a write
    // of 8 flushes and is buffered.
    Flush();
    if (count >= m_nBufSize) {
      m_pFile->Write(buffer, count);
      return;
    }
  }
  std::memcpy(m_lpBufCur, buffer, count);
  m_lpBufCur += count;
}

// Rejects a stored length the file cannot back before any memory is spent on it.
void CArchive::RequireAvailable(ULONGLONG count) {
  const auto buffered = static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur);
  if (count <= buffered) return;
  ULONGLONG left = 0;
  try {
    const ULONGLONG length = m_pFile->GetLength();
    // The file position already lies behind the buffered bytes, so these are counted separately.
    // In a 1000-byte file at position 600 with 50 bytes buffered, up to 450 pass.
    const ULONGLONG position = m_pFile->GetPosition();
    left = length > position ? length - position : 0;
  } catch (CFileException&) {
    return;  // a file that cannot tell: the bytes are read as they come
  } catch (CNotSupportedException&) {
    return;
  }
  if (count - buffered > left) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::ReadExactly(std::string& out, ULONGLONG count) {
  out.clear();
  // A length of 150000 is read as 65536, 65536 and 18928 bytes.
  while (out.size() < count) {
    const std::size_t old = out.size();
    const auto chunk = static_cast<UINT>(std::min<ULONGLONG>(kReadChunk, count - old));
    out.resize(old + chunk);
    const UINT got = Read(out.data() + old, chunk);
    // Trimmed to what arrived, so the string never keeps filler bytes when the throw follows.
    out.resize(old + got);
    if (got < chunk) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
  }
}

// Each size escapes to the next with all bits set. 254 is the byte 0xFE; 255 is 0xFF and the word
// 0x00FF; 65534 would collide with the wide mark, so it becomes 0xFF, the word 0xFFFF and a DWORD.
void CArchive::WriteStringLength(ULONGLONG length) {
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
    return;
  }
  *this << static_cast<BYTE>(0xFF);
  if (length < 0xFFFE) {  // 0xFFFE marks a wide string
    *this << static_cast<WORD>(length);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (length < 0xFFFFFFFF) {
    *this << static_cast<DWORD>(length);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFF);
  *this << static_cast<ULONGLONG>(length);
}

// The inverse of WriteStringLength that also accepts wide strings, which this archive does not
// write. The bytes 0xFF, word 0xFFFE, byte 0x05 give 5 with wide set; the length then counts
// UTF-16 units, not bytes.
ULONGLONG CArchive::ReadStringLength(bool& wide) {
  wide = false;
  for (;;) {
    BYTE shortLength = 0;
    *this >> shortLength;
    if (shortLength < 0xFF) return shortLength;
    WORD wordLength = 0;
    *this >> wordLength;
    if (wordLength == 0xFFFE) {  // a wide string; its length follows in the same form
      wide = true;
      continue;
    }
    if (wordLength < 0xFFFF) return wordLength;
    DWORD dwordLength = 0;
    *this >> dwordLength;
    if (dwordLength < 0xFFFFFFFF) return dwordLength;
    ULONGLONG longLength = 0;
    *this >> longLength;
    return longLength;
  }
}

void CArchive::WriteCString(const CString& text) {
  CheckStoring();
  WriteStringLength(static_cast<ULONGLONG>(text.GetLength()));
  Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void CArchive::ReadCString(CString& text) {
  CheckLoading();
  bool wide = false;
  const ULONGLONG length = ReadStringLength(wide);
  // Doubling the length must not wrap around, or a huge value would pass as a small byte count.
  if (wide && length > std::numeric_limits<ULONGLONG>::max() / 2)
    AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
  const ULONGLONG bytes = wide ? length * 2 : length;
  RequireAvailable(bytes);
  // WriteCString takes lengths from an int, so anything above its range is refused before the text
  // is read.
  if (length > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
    AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  std::string raw;
  ReadExactly(raw, bytes);
  text = wide ? WideToAnsi(raw) : raw;
}

// Stores a length prefix like any CString, whereas WriteString puts out bare characters.
CArchive& CArchive::operator<<(const char* text) {
  WriteCString(CString(text));
  return *this;
}

// Floating-point values travel as their bit patterns through the integer path, so they come back
// bit for bit.
CArchive& CArchive::operator<<(float value) { return Put(std::bit_cast<DWORD>(value)); }
CArchive& CArchive::operator<<(double value) { return Put(std::bit_cast<ULONGLONG>(value)); }

CArchive& CArchive::operator>>(bool& value) {
  BYTE stored = 0;
  Get(stored);
  // Any nonzero byte counts as true.
  value = stored != 0;
  return *this;
}

CArchive& CArchive::operator>>(float& value) {
  DWORD bits = 0;
  Get(bits);
  value = std::bit_cast<float>(bits);
  return *this;
}

CArchive& CArchive::operator>>(double& value) {
  ULONGLONG bits = 0;
  Get(bits);
  value = std::bit_cast<double>(bits);
  return *this;
}

// Returns -1 at the end of the data and turns both "\r\n" and a lone "\r" into one '\n'.
int CArchive::NextTextChar() {
  FillBuffer(1);
  if (m_lpBufCur == m_lpBufMax) return -1;
  const BYTE ch = *m_lpBufCur++;
  if (ch != '\r') return ch;
  // The '\n' of a pair may not be buffered yet. It is looked at first and consumed only if it
  // matches.
  FillBuffer(1);
  if (m_lpBufCur < m_lpBufMax && *m_lpBufCur == '\n') ++m_lpBufCur;
  return '\n';
}

BOOL CArchive::ReadString(CString& line) {
  CheckLoading();
  return zd::afx::ReadTextLine(line, [this] { return NextTextChar(); });
}

// Stores at most maxChars - 1 characters and a terminator, and swallows the line end. With
// maxChars 4, "abcdef\n" comes back as "abc", "def" and then "", since the second call stops
// before reaching the line end. Null means the data ended before any character.
LPTSTR CArchive::ReadString(LPTSTR buffer, UINT maxChars) {
  CheckLoading();
  if (buffer == nullptr || maxChars == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  int ch = 0;
  while (n + 1 < maxChars && (ch = NextTextChar()) != -1 && ch != '\n') buffer[n++] = static_cast<char>(ch);
  buffer[n] = '\0';
  return ch == -1 && n == 0 ? nullptr : buffer;
}

// Adds neither length, terminator nor line end; a caller who wants lines read back must write the
// '\n'.
void CArchive::WriteString(LPCTSTR text) {
  if (text == nullptr) AfxThrowInvalidArgException();
  Write(text, static_cast<UINT>(std::strlen(text)));
}

// Like string lengths but starting with a word, and 0xFFFE is an ordinary count here. 65534 takes
// one word; 65535 takes the word 0xFFFF and a DWORD.
void CArchive::WriteCount(DWORD_PTR count) {
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (count < 0xFFFFFFFF) {
    *this << static_cast<DWORD>(count);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFF);
  *this << static_cast<ULONGLONG>(count);
}

// The result is whatever the file says, so callers should not reserve memory by it.
DWORD_PTR CArchive::ReadCount() {
  WORD wordCount = 0;
  *this >> wordCount;
  if (wordCount != 0xFFFF) return wordCount;
  DWORD dwordCount = 0;
  *this >> dwordCount;
  if (dwordCount != 0xFFFFFFFF) return dwordCount;
  ULONGLONG longCount = 0;
  *this >> longCount;
  return static_cast<DWORD_PTR>(longCount);
}

// Called once for each class or object entered, in the same order when storing and loading. When
// loading, a push_back must follow so that the number equals the slot. The limit also keeps
// indexes clear of the class bit in the DWORD tag.
DWORD CArchive::NextMapIndex() {
  if (m_nMapCount >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
  return m_nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* classRef) {
  CheckStoring();
  if (classRef == nullptr) AfxThrowInvalidArgException();
  const std::size_t nameLength = std::strlen(classRef->m_lpszClassName);
  // Tested before any output, so a refused class leaves no partial record behind.
  if (classRef->m_wSchema == kNotSerial || nameLength >= kClassNameBuffer) AfxThrowNotSupportedException();
  if (auto known = m_storeMap.find(classRef); known != m_storeMap.end()) {
    const DWORD index = known->second;
    // A class with index 1 is written as 0x8001. From 0x7FFF on, the word form would be mistaken
    // for another tag, so the DWORD form takes over.
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag;
      *this << static_cast<DWORD>(kBigClassTag | index);
    }
    return;
  }
  *this << kNewClassTag;
  *this << static_cast<WORD>(classRef->m_wSchema) << static_cast<WORD>(nameLength);
  Write(classRef->m_lpszClassName, static_cast<UINT>(nameLength));
  // The class takes its number before the object that follows it, and ReadClass counts the same
  // way.
  m_storeMap[classRef] = NextMapIndex();
}

void CArchive::WriteObject(const CObject* object) {
  CheckStoring();
  if (object == nullptr) {
    *this << kNullTag;
    return;
  }
  // Objects are recognised by address. One freed during storing could lend its address to another,
  // which would then be written as a reference to the first.
  if (auto known = m_storeMap.find(object); known != m_storeMap.end()) {
    const DWORD index = known->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag;
      *this << index;
    }
    return;
  }
  WriteClass(object->GetRuntimeClass());
  // Numbered before its contents are written, so a pointer back to it from inside becomes an index
  // and cycles end. The first object of a new class gets 2 after the class's 1; a second of that
  // class is written as 0x8001 and gets 3.
  m_storeMap[object] = NextMapIndex();
  const_cast<CObject*>(object)->Serialize(*this);
}

// Returns the class when the tag introduces one. Otherwise it returns null and leaves the index of
// an already read object, or 0 for null, in objectTag.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requiredClass, UINT* schema, DWORD* objectTag) {
  CheckLoading();
  WORD tag = 0;
  *this >> tag;
  const CRuntimeClass* classRef = nullptr;
  UINT storedSchema = 0;
  if (tag == kNewClassTag) {
    WORD schemaWord = 0;
    WORD nameLength = 0;
    *this >> schemaWord >> nameLength;
    // Leaves at least one zero byte of the buffer as terminator, so names reach 63 characters.
    if (nameLength >= kClassNameBuffer) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    char name[kClassNameBuffer] = {};
    if (Read(name, nameLength) != nameLength) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    classRef = CRuntimeClass::FromName(name);
    if (classRef == nullptr || classRef->m_wSchema == kNotSerial)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // A versionable class accepts any stored schema and sorts it out through GetObjectSchema;
    // others need an exact match.
    if ((classRef->m_wSchema & VERSIONABLE_SCHEMA) == 0 && classRef->m_wSchema != schemaWord)
      AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    storedSchema = schemaWord;
    NextMapIndex();
    m_loadArray.push_back({classRef, nullptr, storedSchema});
  } else {
    DWORD fullTag = 0;
    // Both forms are brought to the DWORD layout: 0x8001 becomes 0x80000001, and 0x0002 becomes 2.
    if (tag == kBigObjectTag)
      *this >> fullTag;
    else
      fullTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    if ((fullTag & kBigClassTag) == 0) {
      // SerializeClass passes no objectTag, so an object reference is bad data there.
      if (objectTag == nullptr) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
      *objectTag = fullTag;
      return nullptr;
    }
    const DWORD index = fullTag & ~kBigClassTag;
    // Slots hold either a class or an object, so an index leading to an object is refused as well.
    if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].classRef == nullptr)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    classRef = m_loadArray[index].classRef;
    storedSchema = m_loadArray[index].schema;
  }
  if (requiredClass != nullptr && !classRef->IsDerivedFrom(requiredClass))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (schema != nullptr) *schema = storedSchema;
  return classRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requiredClass) {
  CheckLoading();
  UINT schema = 0;
  DWORD objectTag = 0;
  const CRuntimeClass* classRef = ReadClass(requiredClass, &schema, &objectTag);
  if (classRef == nullptr) {
    if (objectTag == kNullTag) return nullptr;
    // Refuses slots that hold a class and slots emptied after a failed read.
    if (objectTag >= m_loadArray.size() || m_loadArray[objectTag].object == nullptr)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    // Repeated references yield the same pointer, so a caller that deletes what it reads must
    // allow for sharing.
    CObject* known = m_loadArray[objectTag].object;
    if (requiredClass != nullptr && !known->IsKindOf(requiredClass))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return known;
  }
  CObject* object = classRef->CreateObject();
  if (object == nullptr) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  const std::size_t slot = m_loadArray.size();
  try {
    NextMapIndex();
    // Entered before Serialize, matching WriteObject, so the contents can refer back to this
    // object while it is still half read.
    m_loadArray.push_back({nullptr, object, 0});
  } catch (...) {
    delete object;
    throw;
  }
  // Nested objects set their own schema, so the outer one is put back on success and on failure.
  const UINT savedSchema = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object goes, and nothing read inside it may be referred to later.
    for (std::size_t i = slot; i < m_loadArray.size(); ++i) m_loadArray[i].object = nullptr;
    delete object;
    m_nObjectSchema = savedSchema;
    throw;
  }
  m_nObjectSchema = savedSchema;
  return object;
}

// Handles a class record without an object. When loading, the schema found becomes available to
// GetObjectSchema.
void CArchive::SerializeClass(const CRuntimeClass* classRef) {
  if (IsStoring()) {
    WriteClass(classRef);
    return;
  }
  UINT schema = 0;
  ReadClass(classRef, &schema);
  m_nObjectSchema = schema;
}

// Gives an object a number without writing or reading anything, so it can be referred to later.
// Storing and loading code must call it at the same point, or all later indexes shift.
void CArchive::MapObject(const CObject* object) {
  if (object == nullptr) return;
  if (IsStoring()) {
    if (!m_storeMap.contains(object)) m_storeMap[object] = NextMapIndex();
    return;
  }
  NextMapIndex();
  m_loadArray.push_back({nullptr, const_cast<CObject*>(object), 0});
}

// Hands the schema out once; a second call gets UINT(-1) until another class or object sets it.
UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

CArchive& operator<<(CArchive& ar, const CString& text) {
  ar.WriteCString(text);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& text) {
  ar.ReadCString(text);
  return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  // No class is required here, so the caller must check the type of what arrives.
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
