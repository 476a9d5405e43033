# sort.exe: a line sorter of the project's own, the stand-in for the system's SORT command
# where there is none (Wine has none). The end-to-end tests put it on WINEPATH.
add_executable(line_sort tools/line_sort.cpp)
set_target_properties(line_sort PROPERTIES OUTPUT_NAME sort)
