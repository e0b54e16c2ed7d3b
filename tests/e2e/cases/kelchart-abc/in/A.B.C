MAIN                          MAIN-PARA                      ENTRY                                                                 
MAIN                          MAIN-PARA                     UPERFORM   A                                                           
A                             A-PARA                         ENTRY
A                             A-PARA                        UGOTO      B
B                             B-PARA                         ENTRY                                                                 
