OTHER                         O-1                            ENTRY
