# Gives a ctest a fresh data directory holding one profile store file:
#   cmake -DDATA_DIR=<dir> -DPROFILE=<file> -P PutProfile.cmake
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
file(COPY_FILE ${PROFILE} ${DATA_DIR}/profile.prefs.json)
