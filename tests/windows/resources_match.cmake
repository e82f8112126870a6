# Checks that RES, the .res file the Linux build embeds, holds exactly the bytes of WINDOWS_RES,
# the one the cross build compiles from the same script and links into the exe. The Linux build
# preprocesses with the host compiler over winport's headers, the cross build with mingw-w64's
# over the platform's: a constant that differs between the two shows here. Without the cross
# build's file the check is skipped. Run as cmake -DRES=... -DWINDOWS_RES=... -P.
if(NOT EXISTS ${WINDOWS_RES})
  message("SKIPPED: ${WINDOWS_RES} is missing; build the windows-i686 preset first")
  return()
endif()
file(READ ${RES} linux_bytes HEX)
file(READ ${WINDOWS_RES} windows_bytes HEX)
if(linux_bytes STREQUAL windows_bytes)
  message(STATUS "${RES} is byte for byte ${WINDOWS_RES}")
  return()
endif()
string(LENGTH "${linux_bytes}" linux_digits)
string(LENGTH "${windows_bytes}" windows_digits)
set(at 0)
while(at LESS linux_digits AND at LESS windows_digits)
  string(SUBSTRING "${linux_bytes}" ${at} 2 linux_byte)
  string(SUBSTRING "${windows_bytes}" ${at} 2 windows_byte)
  if(NOT linux_byte STREQUAL windows_byte)
    break()
  endif()
  math(EXPR at "${at} + 2")
endwhile()
math(EXPR offset "${at} / 2")
math(EXPR linux_size "${linux_digits} / 2")
math(EXPR windows_size "${windows_digits} / 2")
message(FATAL_ERROR "${RES} (${linux_size} bytes) and ${WINDOWS_RES} (${windows_size} bytes) "
                    "differ first at byte ${offset}")
