SELECT nax_setup.apply_database_settings();
