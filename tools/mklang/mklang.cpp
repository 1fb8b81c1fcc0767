// mklang: writes a language file from its text table.
//
// Usage: mklang TEXTS.txt OUTPUT [--header TEXTIDS.h] [--same-names-as OTHER.txt]
//
// Text table (UTF-8), one entry a line; empty lines and lines starting with '#' are skipped:
//   code<TAB>en                  language code written into the header (at most 7 characters)
//   <id><TAB><name><TAB>"text"   the text lies between the first and the last '"' of the line,
//                                so inner double quotes and trailing blanks are kept
//   <id><TAB><name><TAB>-2 | -3  the ID has no text
// IDs run from 0 without gaps; <name> is the text's name in the code.
//
// --header writes the C++ enumeration of the names (TTextId, "tx" + name = ID);
// --same-names-as fails unless the other table names every ID alike.
//
// Language file, little-endian:
//   0  "PALG"
//   4  code length (1 byte), 5  code (7 bytes, zero-padded)
//   12 total size, 16 highest ID, 20 table offset (28), 24 strings offset
//   28 offset table: one signed entry per ID, the text's offset in the string area or -2/-3
//   then the string area: each distinct text once, in ID order of first use, NUL-terminated.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t HeaderSize = 28;
constexpr std::size_t CodeField = 7;

struct Entry {
  std::string name;
  bool hasText = false;
  std::int32_t marker = -3;  // -2 or -3 when there is no text
  std::string text;
};

bool Fail(const std::string& message) {
  std::cerr << "mklang: " << message << "\n";
  return false;
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool ParseTable(std::istream& in, std::string& code, std::vector<Entry>& entries) {
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return Fail(where + "no tab");
    const std::string key = line.substr(0, tab);
    std::string value = line.substr(tab + 1);
    if (key == "code") {
      if (value.size() > CodeField) return Fail(where + "code too long");
      code = value;
      continue;
    }
    if (key.find_first_not_of("0123456789") != std::string::npos || key.empty())
      return Fail(where + "bad ID");
    if (std::stoul(key) != entries.size()) return Fail(where + "IDs must run from 0 without gaps");
    Entry entry;
    const std::size_t nameEnd = value.find('\t');
    if (nameEnd == std::string::npos) return Fail(where + "no name");
    entry.name = value.substr(0, nameEnd);
    value = value.substr(nameEnd + 1);
    if (!IsIdentifier(entry.name)) return Fail(where + "the name must be an identifier");
    if (value == "-2" || value == "-3") {
      entry.marker = std::stoi(value);
    } else {
      const std::size_t first = value.find('"');
      const std::size_t last = value.rfind('"');
      if (first != 0 || last == first) return Fail(where + "text must stand between double quotes");
      entry.hasText = true;
      entry.text = value.substr(first + 1, last - first - 1);
      if (entry.text.find('\0') != std::string::npos) return Fail(where + "NUL in text");
    }
    entries.push_back(entry);
  }
  if (entries.empty()) return Fail("no entries");
  return true;
}

void PutU32(std::string& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string BuildFile(const std::string& code, const std::vector<Entry>& entries) {
  const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t stringsOffset = HeaderSize + 4 * count;

  std::string strings;
  std::map<std::string, std::uint32_t> stored;  // text -> offset of its one copy
  std::vector<std::int32_t> table;
  for (const Entry& entry : entries) {
    if (!entry.hasText) {
      table.push_back(entry.marker);
      continue;
    }
    auto found = stored.find(entry.text);
    if (found == stored.end()) {
      found = stored.emplace(entry.text, static_cast<std::uint32_t>(strings.size())).first;
      strings += entry.text;
      strings += '\0';
    }
    table.push_back(static_cast<std::int32_t>(found->second));
  }

  std::string file(stringsOffset, '\0');
  file.replace(0, 4, "PALG");
  file[4] = static_cast<char>(code.size());
  file.replace(5, code.size(), code);
  PutU32(file, 12, stringsOffset + static_cast<std::uint32_t>(strings.size()));
  PutU32(file, 16, count - 1);
  PutU32(file, 20, HeaderSize);
  PutU32(file, 24, stringsOffset);
  for (std::uint32_t id = 0; id < count; ++id)
    PutU32(file, HeaderSize + 4 * id, static_cast<std::uint32_t>(table[id]));
  return file + strings;
}

std::string BuildHeader(const std::vector<Entry>& entries) {
  std::string header =
      "#pragma once\n"
      "// The names of the language files' texts, written by mklang from the text tables.\n"
      "#include <cstdint>\n\n"
      "enum TTextId : std::uint8_t {\n";
  for (std::size_t id = 0; id < entries.size(); ++id)
    header += "  tx" + entries[id].name + " = " + std::to_string(id) + ",\n";
  return header + "};\n";
}

bool ReadTable(const std::string& path, std::string& code, std::vector<Entry>& entries) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  return ParseTable(in, code, entries);
}

bool WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (out) return true;
  std::remove(path.c_str());
  return Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string header, other;
  for (std::size_t i = 2; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--header") header = arguments[i + 1];
    else if (arguments[i] == "--same-names-as") other = arguments[i + 1];
    else arguments.clear();
  }
  if (arguments.size() < 2 || arguments.size() % 2 != 0) {
    std::cerr << "usage: mklang TEXTS.txt OUTPUT [--header TEXTIDS.h] [--same-names-as OTHER.txt]\n";
    return 2;
  }
  std::string code = "en";
  std::vector<Entry> entries;
  if (!ReadTable(arguments[0], code, entries)) return 1;
  if (!other.empty()) {
    std::string otherCode;
    std::vector<Entry> otherEntries;
    if (!ReadTable(other, otherCode, otherEntries)) return 1;
    bool same = otherEntries.size() == entries.size();
    for (std::size_t id = 0; same && id < entries.size(); ++id) same = otherEntries[id].name == entries[id].name;
    if (!same) {
      Fail(arguments[0] + " and " + other + " name their texts differently");
      return 1;
    }
  }
  if (!header.empty() && !WriteFile(header, BuildHeader(entries))) return 1;

  return WriteFile(arguments[1], BuildFile(code, entries)) ? 0 : 1;
}
