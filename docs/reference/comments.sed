# The headers' comments are plain // comment lines above what they describe: Doxygen reads
# them as its own.
s|^\( *\)// |\1/// |
s|^\( *\)//$|\1///|
