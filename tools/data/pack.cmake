# Packs every file of DATA but the music and the readme (both lie beside the archive) into OUT with RARPACK, in a fixed zone and time.
# Usage: cmake -DRARPACK=... -DDATA=... -DOUT=... -P pack.cmake
file(GLOB entries RELATIVE ${DATA} ${DATA}/*)
list(REMOVE_ITEM entries quillmarsh.mp3 readme.txt)
list(FILTER entries EXCLUDE REGEX "^\\.")
list(SORT entries)
file(REMOVE ${OUT})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC SOURCE_DATE_EPOCH=1767225600 ${RARPACK} ${OUT} -C ${DATA} ${entries}
    COMMAND_ERROR_IS_FATAL ANY)
