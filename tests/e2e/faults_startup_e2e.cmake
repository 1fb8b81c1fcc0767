# The window cannot be made: Wine's X11 driver without a display.
rz_add_e2e_scenario(e2e_WindowThatCannotBeMadeEndsWithAnError faults_startup_e2e NO_DISPLAY
                    FILTER StartupFaults.WindowThatCannotBeMadeEndsWithAnError)
