# Payload file faults. One case per payload file held open, each in a prefix of its own;
# the case names follow the files the payload build makes.
foreach(payload_path IN LISTS RZ_PAYLOAD_FILES)
  get_filename_component(payload_file ${payload_path} NAME)
  string(REPLACE "." "_" payload_case ${payload_file})
  rz_add_e2e_scenario(e2e_HeldPayloadFile_${payload_case} faults_files_e2e
                      FILTER Files/HeldPayloadFile.*/${payload_case})
endforeach()

# The disk-full cases install onto a small tmpfs that root mounts before them and
# unmounts afterwards. Where mounting is not permitted both the mount and the cases
# report SKIPPED (exit code 77) instead of passing; in CI (CI=true) the mount fails instead, so
# that a run without these cases is never green.
if(RZ_RUNS_UNDER_WINE)
  set(small_disk ${CMAKE_CURRENT_BINARY_DIR}/small_disk)
  add_test(NAME e2e_mount_small_disk
           COMMAND sh -c "mountpoint -q \"$1\" && umount \"$1\"; mkdir -p \"$1\" || exit 1
                          mount -t tmpfs -o size=8m,mode=0755 rz_small_disk \"$1\" && exit 0
                          if [ \"$CI\" = true ]; then echo \"cannot mount a tmpfs at $1: CI needs the disk-full cases\"; exit 1; fi
                          echo \"SKIPPED: cannot mount a tmpfs at $1 (needs root); the disk-full cases are skipped\"
                          exit 77" mount ${small_disk})
  add_test(NAME e2e_unmount_small_disk
           COMMAND sh -c "if mountpoint -q \"$1\"; then umount \"$1\" || umount -l \"$1\" || exit 1; fi
                          rmdir \"$1\" 2>/dev/null; exit 0" unmount ${small_disk})
  set_tests_properties(e2e_mount_small_disk PROPERTIES FIXTURES_SETUP small_disk SKIP_RETURN_CODE 77)
  set_tests_properties(e2e_unmount_small_disk PROPERTIES FIXTURES_CLEANUP small_disk)
  # The program folder goes right under the root of drive Y: of the test's prefix, which is the
  # tmpfs: a folder on its way that is a mount point would be refused.
  rz_table_case_names(disk_full_cases ${CMAKE_CURRENT_SOURCE_DIR}/faults_files_e2e.cpp DiskFullCases)
  foreach(payload_case IN LISTS disk_full_cases)
    rz_add_e2e_scenario(e2e_DiskFull_${payload_case} faults_files_e2e
                        FILTER Files/DiskFullAt.RunsOutOfSpaceMidway/${payload_case}
                        ENV RZ_SMALL_DISK=Y: DRIVE y=${small_disk})
    set_tests_properties(e2e_DiskFull_${payload_case} PROPERTIES FIXTURES_REQUIRED small_disk
                         RESOURCE_LOCK small_disk SKIP_RETURN_CODE 77)
  endforeach()
endif()
