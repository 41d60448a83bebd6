# Writes the site's service worker from its template: the list of the site's files
# and a version made from their contents
# (cmake -DSITE=folder -DNAMES="a|b|..." -DTEMPLATE=sw.js -P service_worker.cmake).
cmake_policy(SET CMP0007 NEW)
string(REPLACE "|" ";" names "${NAMES}")
list(FILTER names EXCLUDE REGEX "^$")
list(SORT names)
set(hashes "")
set(list "")
foreach(name ${names})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND list "  '${name}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
set(ZELB_SITE_VERSION ${version})
set(ZELB_SITE_FILES "${list}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
