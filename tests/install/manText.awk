# Prints parts of a manual page's roff source as plain text.
#   awk -v what=tags -v section=OPTIONS   the tag of each .TP entry
#   awk -v what=text -v section=ENVIRONMENT   the section's words
# Only the escapes the project's pages use are turned back: \- and \e.

function plain(s) {
  gsub(/\\-/, "-", s)
  gsub(/\\e/, "\\", s)
  gsub(/\\\(aq/, "'", s)
  gsub(/\\\(dq/, "\"", s)
  return s
}

# A macro line's arguments: .B and .I join them with blanks, the
# alternating macros (.BR, .BI, .IR ...) run them together.
function macroText(line,   macro, rest, out, token, i, n, sep) {
  macro = line
  sub(/ .*/, "", macro)
  rest = substr(line, length(macro) + 1)
  sep = (macro == ".B" || macro == ".I") ? " " : ""
  out = ""
  n = 0
  for (;;) {
    sub(/^ +/, "", rest)
    if (rest == "") break
    if (substr(rest, 1, 1) == "\"") {
      rest = substr(rest, 2)
      i = index(rest, "\"")
      if (i == 0) i = length(rest) + 1
      token = substr(rest, 1, i - 1)
      rest = substr(rest, i + 1)
    } else {
      i = index(rest, " ")
      if (i == 0) i = length(rest) + 1
      token = substr(rest, 1, i - 1)
      rest = substr(rest, i)
    }
    out = out (n++ ? sep : "") token
  }
  return plain(out)
}

/^\.SH / {
  name = $0
  sub(/^\.SH +/, "", name)
  gsub(/"/, "", name)
  inside = name == section
  tagNext = 0
  next
}
!inside { next }
what == "tags" && /^\.TP/ { tagNext = 1; next }
what == "tags" && tagNext {
  print (/^\./ ? macroText($0) : plain($0))
  tagNext = 0
  next
}
what == "text" { print (/^\./ ? macroText($0) : plain($0)) }
