# The installation's settings, one row each, and the only list of them. A
# row's name is the CMake cache option that sets the installation's default
# (-DNAME=value at configure time) and the environment variable that
# overrides it at start. FIELD is the member of velunio::ServiceSettings that
# it fills; TYPE is text, path (taken from the program's folder unless
# absolute), seconds or bytes (whole numbers from 1, at most MAXIMUM when that
# is given); HELP is the cache option's help and the line of `tk-translate
# --help`. The includer defines velunio_setting(): cmake/settings.cmake makes
# the options and the program's table, tests/settings_docs.cmake checks the
# README and the manual page against the defaults written here.
velunio_setting(VELUNIO_API_URL FIELD sApiUrl TYPE text
  DEFAULT "https://api.velunio.invalid/api/translate"
  HELP "direct-route URL")
velunio_setting(VELUNIO_API_CLIENT_KEY FIELD sApiClientKey TYPE text
  DEFAULT "#DESKTOP-318"
  HELP "client key on the direct route")
velunio_setting(VELUNIO_RAPIDAPI_URL FIELD sRapidapiUrl TYPE text
  DEFAULT "https://velunio.p.rapidapi.com"
  HELP "marketplace URL")
velunio_setting(VELUNIO_RAPIDAPI_CLIENT_KEY FIELD sRapidapiClientKey TYPE text
  DEFAULT "#DSK-GATEWAYS"
  HELP "client key on the marketplace route")
velunio_setting(VELUNIO_CA_BUNDLE FIELD caBundle TYPE path
  DEFAULT "cacert.pem"
  HELP "the only trusted roots, relative to the program's folder unless absolute")
# A request takes its time limit in milliseconds, as an int.
velunio_setting(VELUNIO_TIMEOUT_SECONDS FIELD timeoutSeconds TYPE seconds
  DEFAULT 60 MAXIMUM 2147483
  HELP "seconds a request may go with no data moving before it fails")
velunio_setting(VELUNIO_MAX_REPLY_BYTES FIELD maxReplyBytes TYPE bytes
  DEFAULT 268435456
  HELP "the largest reply taken, once its compression is undone")
velunio_setting(VELUNIO_MAX_TEXT_FILE_BYTES FIELD maxTextFileBytes TYPE bytes
  DEFAULT 67108864
  HELP "the largest text file that Load to source and --translate take")
