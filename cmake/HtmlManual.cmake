# Makes the HTML manual from README.md: cmark's rendering of the Markdown inside a page of its own.
#   cmake -DCMARK=<cmark> -DINPUT=README.md -DOUTPUT=manual.html -DVERSION=X.Y.Z -P HtmlManual.cmake
execute_process(COMMAND ${CMARK} --to html ${INPUT} OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark could not read ${INPUT}")
endif()
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>Norvane ${VERSION} manual</title>
<style>body { max-width: 50em; margin: auto; padding: 1em; font-family: sans-serif; line-height: 1.4 }
pre, code { font-size: 90% } table { border-collapse: collapse } td, th { border: 1px solid #aaa; padding: 0.2em 0.5em }
img { max-width: 100% }</style>
</head>
<body>
${body}</body>
</html>
")
