# Writes the SHA-256 of each payload file, by resource name, as a C++ table (the setup checks
# its resources against it before it writes anything).
# cmake -DRESOURCES=A;B -DFILES=a;b -DOUTPUT=file.cpp -P PayloadHashes.cmake
set(rows "")
foreach(resource file IN ZIP_LISTS RESOURCES FILES)
  file(SHA256 "${file}" hash)
  string(APPEND rows "    {\"${resource}\", \"${hash}\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated at build time by cmake/PayloadHashes.cmake from the payload files.
#include \"Payload.h\"

const TPayloadHash BuiltPayloadHashes[] = {
${rows}};
const std::size_t BuiltPayloadHashCount = sizeof BuiltPayloadHashes / sizeof BuiltPayloadHashes[0];
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
