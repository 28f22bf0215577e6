# Who the programs belong to, as packaging/copyright says ("Copyright: <year> <holder>"), for what
# Windows shows of them: ZIB_COPYRIGHT ("<year> <holder>") and ZIB_COPYRIGHT_HOLDER.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright ZIB_COPYRIGHT REGEX "^Copyright: "
     LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "" ZIB_COPYRIGHT "${ZIB_COPYRIGHT}")
string(REGEX REPLACE "^[0-9]+ " "" ZIB_COPYRIGHT_HOLDER "${ZIB_COPYRIGHT}")
