# Installation-wide defaults. An installation sets its own with -D at
# configure time; the VELUNIO_* environment variables override them at start.
set(VELUNIO_API_URL "https://api.velunio.invalid/api/translate" CACHE STRING "Direct route URL")
set(VELUNIO_API_CLIENT_KEY "#DESKTOP-318" CACHE STRING "Client key sent on the direct route")
set(VELUNIO_RAPIDAPI_URL "https://velunio.p.rapidapi.com" CACHE STRING "Marketplace route URL")
set(VELUNIO_RAPIDAPI_CLIENT_KEY "#DSK-GATEWAYS" CACHE STRING "Client key sent on the marketplace route")
set(VELUNIO_CA_BUNDLE "cacert.pem" CACHE STRING "CA bundle, relative to the working directory unless absolute")
set(VELUNIO_TIMEOUT_SECONDS 60 CACHE STRING "Time limit of one translation request")
set(VELUNIO_MAX_REPLY_BYTES 268435456 CACHE STRING
  "Largest reply body taken, in bytes, once its content coding is undone")
set(VELUNIO_MAX_TEXT_FILE_BYTES 67108864 CACHE STRING
  "Largest text file that Load to source takes, in bytes")

# The ready-to-start folder: the program, its images and its CA bundle.
set(VELUNIO_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
file(MAKE_DIRECTORY ${VELUNIO_STAGE_DIR})
