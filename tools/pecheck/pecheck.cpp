// pecheck: reads a Windows executable (PE) and checks what the build promises about it.
//
// Usage: pecheck FILE [--machine i386|x86-64] [--subsystem gui|console]
//                     [--delay-import DLL]... [--resource TYPE:NAME[:LANGUAGE[:SIZE]]]...
//                     [--page-aligned SECTION]...
//        pecheck --extract FILE TYPE:NAME[:LANGUAGE] OUT
//        pecheck --compare FILE1 FILE2
//
// Always prints the machine, the subsystem, each section (name, file offset and size of its
// bytes), the imported and delay-imported DLLs and every resource (type, name, language, size), and always checks that only system DLLs are
// imported and that every delay-import slot holds the address of its loading code: a slot
// the linker left empty sends the program's first call of that function to address 0.
// TYPE is a name ("USRFILE") or a standard type (RT_MANIFEST, RT_RCDATA, RT_ICON,
// RT_GROUP_ICON, RT_VERSION, ...); NAME is a name or "#" + number; LANGUAGE and SIZE are
// numbers; "*" matches anything, and an omitted field too. Names compare without case.
// --page-aligned checks that the section's bytes start on a 4096-byte page of the file.
// Exit code 0 when every check holds, 1 when one fails, 2 when the file cannot be read.
//
// --extract writes the data of the first matching resource to OUT (exit code 1: none matches).
// --compare exits with 0 when the files are byte for byte the same; otherwise it prints where
// the first difference lies (a header field, a section by name, a resource) and exits with 1.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Pairs a numeric resource type id with the RT_ name used when printing and matching. TypeName
// turns an id missing from this table, such as 13, into "#13".
struct StandardType {
  std::uint32_t id;
  const char* name;
};
constexpr StandardType StandardTypes[] = {
    {1, "RT_CURSOR"},        {2, "RT_BITMAP"},     {3, "RT_ICON"},         {4, "RT_MENU"},
    {5, "RT_DIALOG"},        {6, "RT_STRING"},     {7, "RT_FONTDIR"},      {8, "RT_FONT"},
    {9, "RT_ACCELERATOR"},   {10, "RT_RCDATA"},    {11, "RT_MESSAGETABLE"}, {12, "RT_GROUP_CURSOR"},
    {14, "RT_GROUP_ICON"},   {16, "RT_VERSION"},   {17, "RT_DLGINCLUDE"},  {19, "RT_PLUGPLAY"},
    {20, "RT_VXD"},          {21, "RT_ANICURSOR"}, {22, "RT_ANIICON"},     {23, "RT_HTML"},
    {24, "RT_MANIFEST"},
};

// DLLs that every Windows installation has. Anything else imported (libwinpthread-1.dll,
// libstdc++-6.dll, libgcc_s_*.dll, ...) would have to ship beside the program.
constexpr const char* SystemDlls[] = {
    "advapi32.dll", "bcrypt.dll",   "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll",
    "crypt32.dll",  "dbghelp.dll",  "dwmapi.dll",   "gdi32.dll",    "gdiplus.dll",
    "imm32.dll",    "iphlpapi.dll", "kernel32.dll", "mpr.dll",      "msimg32.dll",
    "msvcrt.dll",   "netapi32.dll", "ntdll.dll",    "ole32.dll",    "oleaut32.dll",
    "oledlg.dll",   "propsys.dll",  "psapi.dll",    "rpcrt4.dll",   "secur32.dll",
    "setupapi.dll", "shell32.dll",  "shfolder.dll", "shlwapi.dll",  "ucrtbase.dll",
    "urlmon.dll",   "user32.dll",   "userenv.dll",  "uxtheme.dll",  "version.dll",
    "wininet.dll",  "winmm.dll",    "winspool.drv", "wintrust.dll", "ws2_32.dll",
};
// A DLL whose lowercased name begins with this prefix counts as a system DLL whatever follows it,
// so any API set name passes.
constexpr const char ApiSetPrefix[] = "api-ms-win-";

// Takes its argument by value and lowercases the copy byte by byte. The cast to unsigned char
// keeps bytes above 0x7F from reaching tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The match ignores case: "KERNEL32.DLL" matches "kernel32.dll". rfind with position 0 is a
// starts-with test.
bool IsSystemDll(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower.rfind(ApiSetPrefix, 0) == 0) return true;
  return std::find(std::begin(SystemDlls), std::end(SystemDlls), lower) != std::end(SystemDlls);
}

// One section table entry. The virtual fields place it in memory as RVAs, the raw fields place its
// bytes in the file, and only the execute bit of characteristics is tested.
struct Section {
  std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize, characteristics;
  std::string name;
};
constexpr std::uint32_t SectionExecutable = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

// One leaf of the type/name/language resource tree. dataRva is an RVA, so Offset must turn it into
// a file position before the data can be read.
struct Resource {
  std::string type;  // a name, or the standard type's name, or "#" + number
  std::string name;  // a name, or "#" + number
  // The numeric id of the third-level entry, kept as stored.
  std::uint32_t language;
  std::uint32_t size;
  std::uint32_t dataRva;
};

// One function of a delay-imported DLL and where its import address slot points.
struct DelayImport {
  std::string dll;
  std::string function;  // its name, or "#" + ordinal
  bool slotIntoCode;     // the slot holds an address inside an executable section
};

// What the printing, checks and Place need: where the COFF and optional headers start, plus the
// lists that ReadImage fills. The sections themselves live in Reader.
struct Image {
  // headersEnd is SizeOfHeaders; Place reports any offset below it as the headers.
  std::size_t coffHeader = 0, optionalHeader = 0, headersEnd = 0;
  std::uint32_t exportDirectory = 0;   // RVA, 0 when there is none
  std::uint32_t certificateTable = 0;  // file offset (not an RVA), 0 when there is none
  std::uint32_t certificateTableSize = 0;
  std::uint16_t machine = 0;
  bool pe32Plus = false;
  std::uint16_t subsystem = 0;
  std::vector<std::string> imports;
  std::vector<DelayImport> delayImports;
  std::vector<Resource> resources;
};

// Owns the file's bytes and turns every read past the end into runtime_error("truncated file").
// Parsing code can therefore follow any offset and leave the error to its callers. Multi-byte
// reads are little-endian and built from Byte, so a value that straddles the end throws instead of
// returning part of a value.
class Reader {
public:
  explicit Reader(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  std::uint32_t U8(std::size_t at) const { return Byte(at); }
  // Little-endian: bytes 4D 5A at offset 0 give 0x5A4D.
  std::uint32_t U16(std::size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::uint64_t U64(std::size_t at) const { return U32(at) | std::uint64_t{U32(at + 4)} << 32; }

  // Collects bytes up to a zero byte. A string with no terminator runs to the end of the file and
  // throws.
  std::string CString(std::size_t at) const {
    std::string text;
    for (char c; (c = static_cast<char>(Byte(at))) != 0; ++at) text += c;
    return text;
  }

  // Maps an RVA through the first section that covers it. The rawSize test means an address in the
  // memory-only tail past rawSize has no file position and throws. Example: a section at RVA
  // 0x1000, raw offset 0x400, raw size 0x200 maps 0x1010 to 0x410, while 0x1300 throws.
  std::size_t Offset(std::uint32_t rva) const {
    for (const Section& s : sections) {
      const std::uint32_t span = std::max(s.virtualSize, s.rawSize);
      if (rva >= s.virtualAddress && rva - s.virtualAddress < span && rva - s.virtualAddress < s.rawSize)
        return s.rawOffset + (rva - s.virtualAddress);
    }
    throw std::runtime_error("address outside every section");
  }

  // Uses the larger of the virtual and raw sizes, so addresses in the memory-only tail count too.
  // Returns the execute bit of the first section that contains the RVA, and false when no section
  // does.
  bool InCode(std::uint64_t rva) const {
    for (const Section& s : sections)
      if (rva >= s.virtualAddress && rva - s.virtualAddress < std::max(s.virtualSize, s.rawSize))
        return (s.characteristics & SectionExecutable) != 0;
    return false;
  }

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<unsigned char>& Bytes() const { return bytes_; }

  // Empty until ReadImage fills it. Until then Offset throws for every address and InCode returns
  // false.
  std::vector<Section> sections;  // filled from the section table

private:
  // The only bounds check; every read goes through it.
  std::uint32_t Byte(std::size_t at) const {
    if (at >= bytes_.size()) throw std::runtime_error("truncated file");
    return bytes_[at];
  }
  std::vector<unsigned char> bytes_;
};

// For example, 24 gives "RT_MANIFEST" and 13 gives "#13".
std::string TypeName(std::uint32_t id) {
  for (const StandardType& t : StandardTypes)
    if (t.id == id) return t.name;
  return "#" + std::to_string(id);
}

// A resource directory entry's name: a length-prefixed UTF-16 string or a number.
std::string EntryName(const Reader& r, std::size_t resourceBase, std::uint32_t nameField, bool isType) {
  // With the high bit clear the field is the id itself. With it set, the low 31 bits are an offset
  // from the resource directory's start to a UTF-16 string preceded by its length in 16-bit units.
  if ((nameField & 0x80000000u) == 0) return isType ? TypeName(nameField) : "#" + std::to_string(nameField);
  const std::size_t at = resourceBase + (nameField & 0x7FFFFFFFu);
  const std::uint32_t length = r.U16(at);
  std::string name;
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint32_t unit = r.U16(at + 2 + 2 * i);
    // Units outside ASCII become '?', so such a name can only match a pattern written with '?' in
    // those places.
    name += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return name;
}

// The raw name-or-id field and target of one directory entry. The target's high bit marks a
// subdirectory, and callers mask it off.
struct DirEntry {
  std::uint32_t name, target;
};

// Entries follow the 16-byte directory header. The named count at +12 and the id count at +14 are
// summed because both kinds lie back to back: 1 named and 2 ids give entries at at+16, at+24 and
// at+32.
std::vector<DirEntry> Directory(const Reader& r, std::size_t at) {
  const std::uint32_t count = r.U16(at + 12) + r.U16(at + 14);
  std::vector<DirEntry> entries;
  for (std::uint32_t i = 0; i < count; ++i)
    entries.push_back({r.U32(at + 16 + 8 * i), r.U32(at + 16 + 8 * i + 4)});
  return entries;
}

// Treats 0 and values wider than 32 bits as no address, and turns Offset's exception into nullopt,
// so the scan and Place can probe freely.
std::optional<std::size_t> TryOffset(const Reader& r, std::uint64_t rva) {
  if (rva == 0 || rva > 0xFFFFFFFFu) return std::nullopt;
  try {
    return r.Offset(static_cast<std::uint32_t>(rva));
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// A thunk is 8 bytes wide in PE32+ and 4 bytes in PE32.
std::uint64_t Slot(const Reader& r, std::size_t at, bool pe32Plus) { return pe32Plus ? r.U64(at) : r.U32(at); }

// The top bit of the thunk marks import by ordinal: bit 63 in PE32+, bit 31 in PE32.
bool IsOrdinal(std::uint64_t entry, bool pe32Plus) {
  return (entry & (pe32Plus ? 1ull << 63 : 1ull << 31)) != 0;
}

// What a linker writes for a DLL delay-imported by RVA: attribute 1, a name ending in
// ".dll", valid tables whose name table ends in a null entry, no bound or unload table.
bool LooksLikeDelayDescriptor(const Reader& r, std::size_t d, bool pe32Plus) {
  // Any failed test rejects the candidate, and a read past the end counts as no descriptor.
  // Offsets +20, +24 and +28 hold the bound table, the unload table and the time stamp, and all
  // must be zero; +8, the module handle, must resolve.
  try {
    if (r.U32(d) != 1 || r.U32(d + 20) != 0 || r.U32(d + 24) != 0 || r.U32(d + 28) != 0) return false;
    const auto name = TryOffset(r, r.U32(d + 4));
    if (!name || !TryOffset(r, r.U32(d + 8)) || !TryOffset(r, r.U32(d + 12))) return false;
    const std::string dll = Lower(r.CString(*name));
    // The name must be 5 to 64 characters and end in ".dll", so "a.dll" is the shortest accepted.
    if (dll.size() < 5 || dll.size() > 64 || dll.compare(dll.size() - 4, 4, ".dll") != 0) return false;
    const auto names = TryOffset(r, r.U32(d + 16));
    if (!names) return false;
    const std::size_t slotSize = pe32Plus ? 8 : 4;
    // Walks at most 65536 name entries. A zero entry ends the table and is accepted only after at
    // least one function. Each name entry must resolve to a file offset, and a table longer than
    // the limit is rejected.
    for (std::size_t i = 0; i < 65536; ++i) {
      const std::uint64_t entry = Slot(r, *names + i * slotSize, pe32Plus);
      if (entry == 0) return i > 0;
      if (!IsOrdinal(entry, pe32Plus) && !TryOffset(r, entry)) return false;
    }
  } catch (const std::runtime_error&) {
  }
  return false;
}

// Appends one DelayImport per name-table entry in table order, all with the same dll, stopping at
// the zero entry. Unlike the heuristic test, it lets read errors propagate out of ReadImage.
void ReadDelayDescriptor(const Reader& r, std::size_t d, bool pe32Plus, std::uint64_t imageBase,
                         std::vector<DelayImport>& out) {
  // Without the RVA attribute (bit 0) the fields are addresses.
  const bool relative = r.U32(d) & 1;
  // Without the RVA attribute the fields are virtual addresses: with imageBase 0x400000, a field
  // of 0x405000 becomes RVA 0x5000. Zero stays zero.
  auto rva = [&](std::uint64_t field) { return relative || field == 0 ? field : field - imageBase; };
  const std::string dll = r.CString(r.Offset(static_cast<std::uint32_t>(rva(r.U32(d + 4)))));
  const std::size_t slots = r.Offset(static_cast<std::uint32_t>(rva(r.U32(d + 12))));
  const std::size_t names = r.Offset(static_cast<std::uint32_t>(rva(r.U32(d + 16))));
  const std::size_t slotSize = pe32Plus ? 8 : 4;
  for (std::size_t i = 0;; ++i) {
    const std::uint64_t entry = Slot(r, names + i * slotSize, pe32Plus);
    if (entry == 0) break;
    // A name entry points at a hint/name entry, a 2-byte hint followed by the name, hence +2. An
    // ordinal keeps only its low 16 bits.
    const std::string function = IsOrdinal(entry, pe32Plus)
                                     ? "#" + std::to_string(entry & 0xFFFF)
                                     : r.CString(r.Offset(static_cast<std::uint32_t>(rva(entry))) + 2);
    // The slot holds the address of the code that loads the DLL on the first call.
    const std::uint64_t slot = Slot(r, slots + i * slotSize, pe32Plus);
    // The slot holds a virtual address, so imageBase is subtracted before the section lookup.
    // Example: with imageBase 0x140000000, a slot of 0x140001234 is RVA 0x1234 and is true only if
    // that RVA lies in an executable section; 0 gives false.
    out.push_back({dll, function, slot > imageBase && r.InCode(slot - imageBase)});
  }
}

// Sections must be read first, since every RVA lookup goes through r.sections; imports, delay
// imports and resources follow. Any bad offset throws out of ReadImage.
Image ReadImage(Reader& r) {
  Image image;
  if (r.U16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
  // The dword at 0x3C gives the offset of the "PE\0\0" signature.
  const std::size_t pe = r.U32(0x3C);
  if (r.U32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  const std::size_t coff = pe + 4;
  image.machine = static_cast<std::uint16_t>(r.U16(coff));
  const std::uint32_t sectionCount = r.U16(coff + 2);
  const std::uint32_t optionalSize = r.U16(coff + 16);
  const std::size_t optional = coff + 20;
  const std::uint32_t magic = r.U16(optional);
  if (magic != 0x10B && magic != 0x20B) throw std::runtime_error("unknown optional header");
  image.pe32Plus = magic == 0x20B;
  // Subsystem sits at +68 in both formats.
  image.subsystem = static_cast<std::uint16_t>(r.U16(optional + 68));
  // The fixed part of the optional header is 96 bytes in PE32 and 112 in PE32+. The directory
  // count is in the dword just before, and entry i (RVA, size) is at directories + 8 * i.
  const std::size_t directories = optional + (image.pe32Plus ? 112 : 96);
  const std::uint32_t directoryCount = r.U32(directories - 4);

  image.coffHeader = coff;
  image.optionalHeader = optional;
  image.headersEnd = r.U32(optional + 60);  // SizeOfHeaders
  // Only the export directory's RVA is kept, so Place can find its time stamp.
  if (directoryCount > 0) image.exportDirectory = r.U32(directories);
  if (directoryCount > 4) {
    // Entry 4 holds a file offset, which Place compares straight against file positions.
    image.certificateTable = r.U32(directories + 32);
    image.certificateTableSize = r.U32(directories + 36);
  }

  // The section table follows the optional header at the size the COFF header gives, not at a
  // fixed offset.
  const std::size_t sectionTable = optional + optionalSize;
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    const std::size_t s = sectionTable + 40 * i;
    std::string name;
    // Names fill at most 8 bytes and need no terminator when all 8 are used.
    for (std::size_t c = 0; c < 8 && r.U8(s + c) != 0; ++c) name += static_cast<char>(r.U8(s + c));
    // Header offsets: +8 VirtualSize, +12 VirtualAddress, +16 SizeOfRawData, +20 PointerToRawData,
    // +36 Characteristics. They are listed here in Section's field order.
    r.sections.push_back({r.U32(s + 12), r.U32(s + 8), r.U32(s + 20), r.U32(s + 16), r.U32(s + 36), name});
  }

  // Import descriptors are 20 bytes with the name RVA at +12. The list ends at one whose +12 and
  // +16 are both zero, and only DLL names are kept.
  if (directoryCount > 1 && r.U32(directories + 8) != 0) {
    for (std::size_t d = r.Offset(r.U32(directories + 8));; d += 20) {
      const std::uint32_t nameRva = r.U32(d + 12);
      if (nameRva == 0 && r.U32(d + 16) == 0) break;
      image.imports.push_back(r.CString(r.Offset(nameRva)));
    }
  }

  // Delay-load descriptors (32 bytes each): attributes, DLL name, module handle, address
  // table, name table, bound table, unload table, time stamp. GNU ld leaves the data
  // directory of them empty, so they are also looked for in the sections themselves.
  const std::uint64_t imageBase = image.pe32Plus ? r.U64(optional + 24) : r.U32(optional + 28);
  // Index of the delay import entry among the data directories.
  constexpr std::uint32_t DelayImportDirectory = 13;
  std::vector<std::size_t> descriptors;
  // With the directory present, descriptors are taken in order until one whose name field at +4 is
  // zero.
  if (directoryCount > DelayImportDirectory && r.U32(directories + 8 * DelayImportDirectory) != 0) {
    for (std::size_t d = r.Offset(r.U32(directories + 8 * DelayImportDirectory)); r.U32(d + 4) != 0; d += 32)
      descriptors.push_back(d);
  } else {
    // Tests every offset that is a multiple of 4 from a section's file start and runs the full
    // test at each, so the time grows with section size.
    for (const Section& section : r.sections)
      for (std::size_t d = section.rawOffset; d + 32 <= section.rawOffset + section.rawSize; d += 4)
        if (LooksLikeDelayDescriptor(r, d, image.pe32Plus)) descriptors.push_back(d);
  }
  // Each descriptor's functions are appended together, so entries of one DLL are adjacent; main's
  // per-DLL count relies on that.
  for (std::size_t d : descriptors)
    ReadDelayDescriptor(r, d, image.pe32Plus, imageBase, image.delayImports);

  // Three levels (type, name, language), with targets as offsets from the resource directory's
  // start. Every combination yields one Resource, whose data entry has the RVA at +0 and the size
  // at +4.
  if (directoryCount > 2 && r.U32(directories + 16) != 0) {
    const std::size_t base = r.Offset(r.U32(directories + 16));
    for (const DirEntry& type : Directory(r, base)) {
      const std::string typeName = EntryName(r, base, type.name, true);
      for (const DirEntry& name : Directory(r, base + (type.target & 0x7FFFFFFFu))) {
        const std::string resourceName = EntryName(r, base, name.name, false);
        for (const DirEntry& language : Directory(r, base + (name.target & 0x7FFFFFFFu))) {
          // At the third level the target points at a data entry, not at another directory.
          const std::size_t data = base + (language.target & 0x7FFFFFFFu);
          image.resources.push_back({typeName, resourceName, language.name, r.U32(data + 4), r.U32(data)});
        }
      }
    }
  }
  return image;
}

// Unknown machines print as "#" plus the decimal value, such as "#1".
std::string MachineName(std::uint16_t machine) {
  switch (machine) {
    case 0x14C: return "i386";
    case 0x8664: return "x86-64";
    default: return "#" + std::to_string(machine);
  }
}

// Only 2 and 3 have names; any other value prints as "#" plus its number.
std::string SubsystemName(std::uint16_t subsystem) {
  switch (subsystem) {
    case 2: return "gui";
    case 3: return "console";
    default: return "#" + std::to_string(subsystem);
  }
}

// Keeps empty fields: "RT_RCDATA::0" gives {"RT_RCDATA", "", "0"} and "" gives one empty field.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// An empty field or "*" matches anything; otherwise the case-insensitive text must be equal. So
// "#10" does not match type 10, which is stored as "RT_RCDATA".
bool FieldMatches(const std::string& expected, const std::string& actual) {
  return expected.empty() || expected == "*" || Lower(expected) == Lower(actual);
}

// Compares only the fields given, in the order type, name, language, size. Language and size
// compare as decimal text, so "0x409" never matches. Callers keep expected to at most 4 fields.
bool ResourceMatches(const std::vector<std::string>& expected, const Resource& resource) {
  const std::string actual[] = {resource.type, resource.name, std::to_string(resource.language),
                                std::to_string(resource.size)};
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (!FieldMatches(expected[i], actual[i])) return false;
  return true;
}

// Prints the usage and returns exit code 2, which callers return directly.
int Usage() {
  std::cerr << "usage: pecheck FILE [--machine i386|x86-64] [--subsystem gui|console]\n"
               "               [--delay-import DLL]... [--resource TYPE:NAME[:LANGUAGE[:SIZE]]]...\n"
               "               [--page-aligned SECTION]...\n"
               "       pecheck --extract FILE TYPE:NAME[:LANGUAGE] OUT\n"
               "       pecheck --compare FILE1 FILE2\n";
  return 2;
}

// nullopt only when the file cannot be opened; otherwise the whole file is read into memory.
std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Accepts 2 or 3 fields (no SIZE) and writes the first match in image.resources order. It returns
// 1 only when the file parsed and nothing matched.
int Extract(const std::string& path, const std::string& wanted, const std::string& out) {
  const std::vector<std::string> fields = Split(wanted, ':');
  if (fields.size() < 2 || fields.size() > 3) return Usage();
  auto bytes = ReadBytes(path);
  if (!bytes) {
    std::cerr << "pecheck: cannot read " << path << "\n";
    return 2;
  }
  Reader reader(std::move(*bytes));
  try {
    const Image image = ReadImage(reader);
    for (const Resource& r : image.resources) {
      if (!ResourceMatches(fields, r)) continue;
      const std::size_t at = reader.Offset(r.dataRva);
      // Checked before OUT is opened, so no file is created for data that runs past the end.
      if (at + r.size > reader.Size()) throw std::runtime_error("resource data beyond the end of the file");
      std::ofstream file(out, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(reader.Bytes().data() + at), r.size);
      // flush's result covers both the opening and the write.
      if (!file.flush()) {
        std::cerr << "pecheck: cannot write " << out << "\n";
        return 2;
      }
      std::cout << "extracted " << r.type << " " << r.name << " " << r.language << " " << r.size << " -> " << out
                << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "pecheck: " << path << ": " << e.what() << "\n";
    return 2;
  }
  std::cout << "FAIL: no resource " << wanted << "\n";
  return 1;
}

// Lowercase, unpadded, always at least one digit: 0 gives "0x0", 4096 gives "0x1000".
std::string Hex(std::size_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}

// Where a file offset lies: a header field a build may vary, a section, a resource in it.
std::string Place(const Reader& r, const Image& image, std::size_t at) {
  // A half-open range [start, start + size), written as a subtraction so that start + size cannot
  // overflow.
  auto within = [at](std::size_t start, std::size_t size) { return at >= start && at - start < size; };
  if (image.certificateTable != 0 && within(image.certificateTable, image.certificateTableSize))
    return "the signature (certificate table)";
  // TimeDateStamp is at +4 of the COFF header; the checksum is at +64 of the optional header in
  // both formats.
  if (within(image.coffHeader + 4, 4)) return "the headers (COFF time stamp)";
  if (within(image.optionalHeader + 64, 4)) return "the headers (checksum)";
  // Data directory entry 4 is at optional header offset 128 in PE32 and 144 in PE32+.
  if (within(image.optionalHeader + 96 + (image.pe32Plus ? 16 : 0) + 32, 8))
    return "the headers (certificate table entry)";
  if (at < image.headersEnd) return "the headers";
  for (const Section& s : r.sections) {
    if (!within(s.rawOffset, s.rawSize)) continue;
    std::string place = "section " + s.name;
    // With no export directory, TryOffset gets 0 and returns nullopt, so this test is skipped.
    const auto exports = TryOffset(r, image.exportDirectory);
    if (exports && within(*exports + 4, 4)) return place + " (export directory time stamp)";
    // The offset is reported relative to the resource's data: data at 0x5000 and a difference at
    // 0x5010 give "at 0x10 in it".
    for (const Resource& res : image.resources) {
      const auto data = TryOffset(r, res.dataRva);
      if (data && within(*data, res.size))
        return place + " (resource " + res.type + " " + res.name + " " + std::to_string(res.language) + ", at " +
               Hex(at - *data) + " in it)";
    }
    return place;
  }
  // Reached for any offset past SizeOfHeaders that no section's file bytes cover, gaps between
  // sections included.
  return "no section (after the last one)";
}

// The count of differing bytes is the mismatches within the common length plus the size
// difference: sizes 100 and 104 with two differing bytes give 6.
int Compare(const std::string& first, const std::string& second) {
  const auto a = ReadBytes(first);
  const auto b = ReadBytes(second);
  if (!a || !b) {
    // When neither file can be read, only the first is named.
    std::cerr << "pecheck: cannot read " << (a ? second : first) << "\n";
    return 2;
  }
  const std::size_t common = std::min(a->size(), b->size());
  const auto mismatch = std::mismatch(a->begin(), a->begin() + common, b->begin());
  // at equals common when the shared prefix is identical.
  const std::size_t at = static_cast<std::size_t>(mismatch.first - a->begin());
  if (at == common && a->size() == b->size()) {
    std::cout << "identical: " << first << " and " << second << " (" << a->size() << " bytes)\n";
    return 0;
  }
  std::size_t differing = std::max(a->size(), b->size()) - common;
  for (std::size_t i = at; i < common; ++i) differing += (*a)[i] != (*b)[i];
  std::cout << "files " << first << " and " << second << ": " << differing << " bytes differ; sizes "
            << a->size() << " and " << b->size() << "\n";
  try {
    // Reader takes its vector by value, so *a, a const lvalue, is copied. Places are named from
    // the first file's layout only.
    Reader reader(*a);
    const Image image = ReadImage(reader);
    // Where each run of differing bytes starts. The checksum covers the whole file, so it
    // differs whenever anything else does: the first difference is named elsewhere if there is one.
    std::vector<std::size_t> runs;
    // A run starts at a differing byte whose predecessor matches, or at the first difference:
    // differences at 0x10, 0x11 and 0x40 give runs 0x10 and 0x40.
    for (std::size_t i = at; i < common; ++i)
      if ((*a)[i] != (*b)[i] && (i == at || (*a)[i - 1] == (*b)[i - 1])) runs.push_back(i);
    // The extra length starts a run of its own at common unless the last shared byte differs; then
    // it continues that run.
    if (a->size() != b->size() && (runs.empty() || (*a)[common - 1] == (*b)[common - 1])) runs.push_back(common);
    const std::size_t checksum = image.optionalHeader + 64;
    std::size_t first = 0;
    while (first + 1 < runs.size() && runs[first] >= checksum && runs[first] < checksum + 4) ++first;
    std::cout << "first difference at " << Hex(runs[first]) << " in " << Place(reader, image, runs[first]) << "\n";
    // Lists up to 12 other runs in file order, including any skipped checksum run.
    for (std::size_t i = 0, shown = 0; i < runs.size() && shown < 12; ++i)
      if (i != first) {
        std::cout << "  also at " << Hex(runs[i]) << " in " << Place(reader, image, runs[i]) << "\n";
        ++shown;
      }
  } catch (const std::exception&) {
    // Here first is the file name parameter, since the index that shadows it exists only inside
    // the try block.
    std::cout << "first difference at " << Hex(at) << " (" << first << " is no PE file)\n";
  }
  return 1;
}

}  // namespace

// argv[1] is either a mode or FILE; after FILE, options come in option/value pairs from argv[2].
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "--extract") return argc == 5 ? Extract(argv[2], argv[3], argv[4]) : Usage();
  if (mode == "--compare") return argc == 4 ? Compare(argv[2], argv[3]) : Usage();
  std::string expectedMachine, expectedSubsystem;
  std::vector<std::string> expectedResources, expectedDelayImports, pageAlignedSections;
  // An option with no value, or an unknown option, ends with the usage and exit code 2.
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (option == "--machine") expectedMachine = value;
    else if (option == "--subsystem") expectedSubsystem = value;
    else if (option == "--resource") expectedResources.push_back(value);
    else if (option == "--delay-import") expectedDelayImports.push_back(value);
    else if (option == "--page-aligned") pageAlignedSections.push_back(value);
    else return Usage();
  }

  // The file is read only after all options have been accepted.
  auto bytes = ReadBytes(argv[1]);
  if (!bytes) {
    std::cerr << "pecheck: cannot read " << argv[1] << "\n";
    return 2;
  }
  Reader reader(std::move(*bytes));
  Image image;
  try {
    image = ReadImage(reader);
  } catch (const std::exception& e) {
    std::cerr << "pecheck: " << argv[1] << ": " << e.what() << "\n";
    return 2;
  }

  std::cout << "file " << argv[1] << "\n"
            << "machine " << MachineName(image.machine) << (image.pe32Plus ? " PE32+" : " PE32") << "\n"
            << "subsystem " << SubsystemName(image.subsystem) << "\n";
  for (const Section& s : reader.sections)
    std::cout << "section " << s.name << " " << Hex(s.rawOffset) << " " << Hex(s.rawSize) << "\n";
  for (const std::string& dll : image.imports) std::cout << "import " << dll << "\n";
  // Counts each run of adjacent entries for one DLL, so a DLL imported through two separate
  // descriptors prints twice.
  for (std::size_t i = 0; i < image.delayImports.size();) {
    std::size_t end = i;
    while (end < image.delayImports.size() && image.delayImports[end].dll == image.delayImports[i].dll) ++end;
    std::cout << "delay-import " << image.delayImports[i].dll << " " << end - i << " functions\n";
    i = end;
  }
  for (const Resource& r : image.resources)
    std::cout << "resource " << r.type << " " << r.name << " " << r.language << " " << r.size << "\n";

  // Every check runs and each failure prints its own line; ok only records whether any failed.
  bool ok = true;
  auto fail = [&ok](const std::string& message) {
    std::cout << "FAIL: " << message << "\n";
    ok = false;
  };
  if (!expectedMachine.empty()) {
    // The format must match as well: "x86-64" requires PE32+ and any other name requires PE32.
    const bool wantPlus = expectedMachine == "x86-64";
    if (MachineName(image.machine) != expectedMachine || image.pe32Plus != wantPlus)
      fail("machine is not " + expectedMachine + (wantPlus ? " (PE32+)" : " (PE32)"));
  }
  if (!expectedSubsystem.empty() && SubsystemName(image.subsystem) != expectedSubsystem)
    fail("subsystem is not " + expectedSubsystem);
  // The system DLL check runs on every call, with or without options.
  for (const std::string& dll : image.imports)
    if (!IsSystemDll(dll)) fail("imports a DLL that is not part of Windows: " + dll);
  for (const DelayImport& d : image.delayImports) {
    if (!IsSystemDll(d.dll)) fail("delay-imports a DLL that is not part of Windows: " + d.dll);
    // Each function whose slot is not inside an executable section fails on its own line.
    if (!d.slotIntoCode) fail("empty delay-import slot: " + d.dll + " " + d.function);
  }
  // DLL names compare without case, and any one function of that DLL is enough.
  for (const std::string& dll : expectedDelayImports) {
    const bool found = std::any_of(image.delayImports.begin(), image.delayImports.end(),
                                   [&](const DelayImport& d) { return Lower(d.dll) == Lower(dll); });
    if (!found) fail("no delay import of " + dll);
  }
  for (const std::string& expected : expectedResources) {
    const std::vector<std::string> fields = Split(expected, ':');
    // A malformed pattern is found only here, after the listing and earlier failures have printed,
    // and it exits with code 2.
    if (fields.size() < 2 || fields.size() > 4) return Usage();
    const bool found = std::any_of(image.resources.begin(), image.resources.end(),
                                   [&](const Resource& r) { return ResourceMatches(fields, r); });
    if (!found) fail("no resource " + expected);
  }
  for (const std::string& name : pageAlignedSections) {
    const auto section = std::find_if(reader.sections.begin(), reader.sections.end(),
                                      [&](const Section& s) { return s.name == name; });
    if (section == reader.sections.end()) fail("no section " + name);
    else if (section->rawOffset % 4096 != 0) fail("section " + name + " starts at " + Hex(section->rawOffset) + " of the file, on no page");
  }
  std::cout << (ok ? "OK" : "FAILED") << "\n";
  return ok ? 0 : 1;
}
