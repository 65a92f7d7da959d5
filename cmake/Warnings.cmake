# Project-wide warning flags, applied to every target defined after this file is included.
add_compile_options(-Wall -Wextra -Wpedantic)
# Every struct member has a default: a brace list that names the first members and leaves the
# rest to their defaults is the idiom, not a mistake.
add_compile_options(-Wno-missing-field-initializers)
if(VANTORI_WERROR)
  add_compile_options(-Werror)
endif()
