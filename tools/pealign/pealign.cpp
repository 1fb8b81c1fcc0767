// pealign: moves the resource section of a Windows executable (PE) to a page boundary of the
// file. A loader may map a section straight from the file only when its bytes start on a page
// boundary; Wine copies every other section into memory when the program starts, and the setup's
// resources hold its whole payload. The section before it in the file grows by the zeros put in
// (as far as its pages in memory reach), so that no byte of the file lies outside a section; the
// file stays valid at any file alignment and can be signed afterwards.
//
// Usage: pealign FILE
// Exit code 0 when the file's resources start on a page boundary (moved or already there), 1 when
// they cannot be moved (the file is signed, or has no room), 2 when the file cannot be read.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::uint32_t Page = 4096;

std::uint32_t Get32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}
std::uint16_t Get16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}
void Put32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

struct Section {
  std::size_t header;  // where its header is in the file
  std::string name;
  std::uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
};

// The PE checksum (as imagehlp's CheckSumMappedFile makes it), the field itself read as zero.
std::uint32_t CheckSum(const std::vector<unsigned char>& bytes, std::size_t field) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    if (at == field || at == field + 2) continue;
    std::uint32_t word = bytes[at];
    if (at + 1 < bytes.size()) word |= bytes[at + 1] << 8;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + bytes.size());
}

int Align(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "pealign: cannot read " << path << "\n";
    return 2;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  if (bytes.size() < 0x40 || Get16(bytes, 0) != 0x5A4D) {
    std::cerr << "pealign: " << path << " is no PE file\n";
    return 2;
  }
  const std::size_t pe = Get32(bytes, 0x3C);
  if (Get32(bytes, pe) != 0x00004550) {
    std::cerr << "pealign: " << path << " is no PE file\n";
    return 2;
  }
  const std::size_t fileHeader = pe + 4;
  const std::uint16_t sectionCount = Get16(bytes, fileHeader + 2);
  const std::size_t optional = fileHeader + 20;
  const std::uint16_t magic = Get16(bytes, optional);
  if (magic != 0x10B && magic != 0x20B) {
    std::cerr << "pealign: unknown optional header in " << path << "\n";
    return 2;
  }
  const std::uint32_t sectionAlignment = Get32(bytes, optional + 32);
  const std::size_t checkSumField = optional + 64;
  const std::size_t directories = optional + (magic == 0x10B ? 96 : 112);
  const std::uint32_t directoryCount = Get32(bytes, directories - 4);
  auto directory = [&](std::uint32_t index, std::uint32_t& address, std::uint32_t& size) {
    address = size = 0;
    if (index >= directoryCount) return;
    address = Get32(bytes, directories + 8 * index);
    size = Get32(bytes, directories + 8 * index + 4);
  };
  std::vector<Section> sections;
  const std::size_t table = optional + Get16(bytes, fileHeader + 16);
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::size_t at = table + 40u * i;
    std::string name(reinterpret_cast<const char*>(&bytes.at(at)), 8);
    name = name.substr(0, name.find('\0'));
    sections.push_back({at, name, Get32(bytes, at + 8), Get32(bytes, at + 12), Get32(bytes, at + 16), Get32(bytes, at + 20)});
  }
  const Section* resources = nullptr;
  for (const Section& section : sections)
    if (section.name == ".rsrc") resources = &section;
  if (!resources || resources->rawPointer % Page == 0) return 0;

  std::uint32_t certificates = 0, certificatesSize = 0;
  directory(4, certificates, certificatesSize);
  if (certificatesSize != 0) {
    std::cerr << "pealign: " << path << " is signed; align it before it is signed\n";
    return 1;
  }
  const std::uint32_t moved = resources->rawPointer;
  const std::uint32_t pad = Page - moved % Page;
  // Whatever points into the file at or after the resources moves with them: the sections, the
  // debug directory's data, the symbol table.
  std::uint32_t debug = 0, debugSize = 0;
  directory(6, debug, debugSize);
  for (const Section& section : sections) {
    if (debug < section.virtualAddress || debug + debugSize > section.virtualAddress + section.rawSize) continue;
    for (std::uint32_t entry = 0; entry + 28 <= debugSize; entry += 28) {
      const std::size_t field = section.rawPointer + (debug - section.virtualAddress) + entry + 24;
      if (Get32(bytes, field) >= moved) Put32(bytes, field, Get32(bytes, field) + pad);
    }
  }
  if (Get32(bytes, fileHeader + 8) >= moved && Get32(bytes, fileHeader + 8) != 0)
    Put32(bytes, fileHeader + 8, Get32(bytes, fileHeader + 8) + pad);
  const Section* before = nullptr;
  for (const Section& section : sections) {
    if (section.rawPointer >= moved) {
      Put32(bytes, section.header + 20, section.rawPointer + pad);
    } else if (section.rawSize != 0 && section.rawPointer + section.rawSize == moved) {
      before = &section;
    }
  }
  // The zeros belong to the section before, when its pages in memory hold them.
  if (before) {
    const std::uint32_t span = (before->virtualSize + sectionAlignment - 1) / sectionAlignment * sectionAlignment;
    if (before->rawSize + pad <= span) Put32(bytes, before->header + 16, before->rawSize + pad);
  }
  bytes.insert(bytes.begin() + moved, pad, 0);
  if (Get32(bytes, checkSumField) != 0) Put32(bytes, checkSumField, CheckSum(bytes, checkSumField));

  const std::string written = path + ".pealign";
  std::ofstream out(written, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code kept;
  std::filesystem::permissions(written, std::filesystem::status(path, kept).permissions(), kept);
  if (!out || std::rename(written.c_str(), path.c_str()) != 0) {
    std::cerr << "pealign: cannot write " << path << "\n";
    std::remove(written.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pealign FILE\n";
    return 2;
  }
  try {
    return Align(argv[1]);
  } catch (const std::exception&) {
    std::cerr << "pealign: " << argv[1] << " is cut short\n";
    return 2;
  }
}
