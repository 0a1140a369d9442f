# Prints the labels of the tests in a listing of ctest's (ctest --show-only=json-v1), each once, on
# one line: test.sh installs the packages of those labels before it runs those tests.
# Usage: cmake -DLISTING=FILE -P scripts/testlabels.cmake
file(READ "${LISTING}" listing)

# The indexes of the array at the path given in the JSON text given, into the variable named first;
# none for an empty array (foreach's RANGE cannot count down to nothing).
function(json_indexes result json)
    string(JSON count LENGTH "${json}" ${ARGN})
    set(indexes)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(index RANGE ${last})
            list(APPEND indexes ${index})
        endforeach()
    endif()
    set(${result} ${indexes} PARENT_SCOPE)
endfunction()

set(labels)
json_indexes(tests "${listing}" tests)
foreach(test IN LISTS tests)
    # A test without properties is listed without the member.
    string(JSON properties ERROR_VARIABLE no_properties GET "${listing}" tests ${test} properties)
    if(no_properties)
        continue()
    endif()
    json_indexes(indexes "${properties}")
    foreach(index IN LISTS indexes)
        string(JSON property GET "${properties}" ${index})
        string(JSON name GET "${property}" name)
        if(name STREQUAL "LABELS")
            json_indexes(values "${property}" value)
            foreach(value IN LISTS values)
                string(JSON label GET "${property}" value ${value})
                list(APPEND labels "${label}")
            endforeach()
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES labels)
list(JOIN labels " " line)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${line}")
