# The Linux programs built as Debian builds its packages: fortified string and memory calls
# where the code is optimised, the stack protected, and every symbol bound at start with the
# relocations read-only after it.
if(NOT WIN32 AND NOT PLOVATKY_SANITIZE)
  add_compile_options(-fstack-protector-strong
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
