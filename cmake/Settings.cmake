# Build settings of the product. The two scramble keys are build settings rather than
# literals in the code; every program that reads the stored passwords must use the same.
set(SETTINGS_PASSWORD_KEY "Qv7pLr2Zkw" CACHE STRING
    "Key (10 printable ASCII characters) that scrambles the passwords stored in the recorder's settings")
set(DEFAULT_SCRAMBLE_KEY "mX4tRwe" CACHE STRING
    "Key (7 printable ASCII characters) used when a scramble key is empty")
set(PRODUCT_WEBSITE "http://www.quorvel.com/palvo-recorder/" CACHE STRING
    "Web site address of the product (website shortcut, version information)")

string(LENGTH "${SETTINGS_PASSWORD_KEY}" _len)
if(NOT _len EQUAL 10)
  message(FATAL_ERROR "SETTINGS_PASSWORD_KEY must have 10 characters")
endif()
string(LENGTH "${DEFAULT_SCRAMBLE_KEY}" _len)
if(NOT _len EQUAL 7)
  message(FATAL_ERROR "DEFAULT_SCRAMBLE_KEY must have 7 characters")
endif()
