# Shorter full builds: lld instead of the default linker when it is installed. Combined
# sources (unity builds) are switched on from the command line (CMAKE_UNITY_BUILD, as the
# Makefile does), so an edit in a developer's own tree recompiles one file.
option(VANTORI_LLD "Link with lld when it is installed" ON)

if(VANTORI_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VANTORI_HAVE_LLD)
  if(VANTORI_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
