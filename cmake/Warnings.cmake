# Project-wide warning flags, applied to every target defined after this file is included.
add_compile_options(-Wall -Wextra -Wpedantic)
if(VANTORI_WERROR)
  add_compile_options(-Werror)
endif()
