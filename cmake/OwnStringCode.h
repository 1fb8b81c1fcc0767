// Included before every C++ source of the Windows builds (see Platform.cmake).
// The library's headers declare std::string and std::wstring as instantiated in the
// library, so every program links the library's whole instantiation of both. The value -1
// lifts those declarations for basic_string alone: each object then instantiates only the
// members it uses, one section each, and the linker keeps just those.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE -1
