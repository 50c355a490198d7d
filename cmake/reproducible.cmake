# The Windows outputs depend on the sources alone: the same commit gives the same bytes
# wherever and whenever it is built, so that anyone can check a release by building it.
#  - no link time in the PE header (the linker stamps one by default);
#  - no source or build folder in any file (__FILE__ in the runtime's and our own macros);
#  - symbols stripped by the linker itself, never by a later step that could reorder.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()
