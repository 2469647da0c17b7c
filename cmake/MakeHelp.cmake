# Writes OUT/index.html (README.md through cmark), OUT/norvane.1.html (the manual page set by
# groff as text) and OUT/docs/*.png (the README's pictures). Run by NorvaneHelp.cmake.
file(MAKE_DIRECTORY ${OUT}/docs)
file(GLOB _pictures ${SOURCE}/docs/*.png)
file(COPY ${_pictures} DESTINATION ${OUT}/docs)

execute_process(COMMAND ${CMARK} --to html ${SOURCE}/README.md OUTPUT_VARIABLE _readme RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "cmark failed on README.md")
endif()
set(_style "body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.4}\
img{max-width:100%}pre,code{background:#f4f4f4}table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:2px 6px}")
set(_nav "<p><a href=\"index.html\">Norvane ${VERSION}</a> · <a href=\"norvane.1.html\">manual page norvane(1)</a></p>")
file(WRITE ${OUT}/index.html "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\
<title>Norvane ${VERSION}</title><style>${_style}</style></head><body>\n${_nav}\n${_readme}</body></html>\n")

# -P-cbou: plain characters, no overstriking for bold or underline.
execute_process(COMMAND ${GROFF} -mandoc -Tutf8 -P-cbou ${SOURCE}/data/norvane.1
                OUTPUT_VARIABLE _page RESULT_VARIABLE _status ERROR_QUIET)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "groff failed on norvane.1")
endif()
string(REPLACE "&" "&amp;" _page "${_page}")
string(REPLACE "<" "&lt;" _page "${_page}")
string(REPLACE ">" "&gt;" _page "${_page}")
file(WRITE ${OUT}/norvane.1.html "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\
<title>norvane(1)</title><style>${_style}</style></head><body>\n${_nav}\n<pre>${_page}</pre></body></html>\n")
