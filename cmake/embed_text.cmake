# Makes a C++ source that holds a text file as a string, so the program needs no file of its own
# beside it at run time. Run as a build step:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DHEADER=<header to include> -DFUNCTION=<name> -P embed_text.cmake
# The source defines `std::string_view <FUNCTION>()` in namespace rvx, declared in HEADER.
file(READ "${INPUT}" text)
set(delimiter "RVX_EMBED")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's end )${delimiter}\": it cannot be embedded as it is")
endif()
set(source "// Made from ${INPUT} by cmake/embed_text.cmake: edit that file, not this one.
#include \"${HEADER}\"

namespace rvx {

std::string_view ${FUNCTION}() {
  return R\"${delimiter}(${text})${delimiter}\";
}

}  // namespace rvx
")
file(WRITE "${OUTPUT}" "${source}")
