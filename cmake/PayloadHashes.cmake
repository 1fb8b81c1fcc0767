# Writes the SHA-256 and the size of each payload file, by resource name, as a C++ table (the
# setup checks each file's bytes against it as it writes them).
# cmake -DRESOURCES=A;B -DFILES=a;b -DOUTPUT=file.cpp -P PayloadHashes.cmake
set(rows "")
foreach(resource file IN ZIP_LISTS RESOURCES FILES)
  file(SHA256 "${file}" hash)
  file(SIZE "${file}" size)
  string(APPEND rows "    {\"${resource}\", \"${hash}\", ${size}},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated at build time by cmake/PayloadHashes.cmake from the payload files.
#include \"Payload.h\"

const TPayloadHash BuiltPayloadHashes[] = {
${rows}};
const std::size_t BuiltPayloadHashCount = sizeof BuiltPayloadHashes / sizeof BuiltPayloadHashes[0];
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
