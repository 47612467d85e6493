-- Background jobs: a long job runs on a session of its own and reports its progress through a
-- database pipe (orafce's DBMS_PIPE, which is not transactional, so what the job sends
-- arrives while it still runs). The client asks for a pipe name on the job's session before
-- it starts the job, and listens to that pipe; the job's reports go to the same pipe.
--
-- A message holds pairs of a kind and a value, handled in order: 0 a status text, 1 a
-- percentage (it may have decimals), 2 a line for the job's log.
CREATE SCHEMA nax_background;
GRANT USAGE ON SCHEMA nax_background TO PUBLIC;

CREATE SEQUENCE nax_background.pipe_seq;
GRANT USAGE ON SEQUENCE nax_background.pipe_seq TO PUBLIC;

-- Pipes belong to the whole cluster, whose pipe table has room for a few dozen, and a
-- listener's receive leaves its pipe behind when the job's window goes. The name carries
-- the job session's process id, so that the pipes of jobs whose session has ended can be
-- told apart and removed.
CREATE FUNCTION nax_background.pipe_prefix() RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT 'NAX_BACKGROUND$'
$$;

CREATE PROCEDURE nax_background.remove_ended_pipes()
LANGUAGE plpgsql AS $$
DECLARE
  p record;
BEGIN
  FOR p IN
    SELECT name FROM dbms_pipe.db_pipes
    WHERE left(name, length(nax_background.pipe_prefix())) = nax_background.pipe_prefix()
      AND split_part(name, '$', 2) ~ '^[0-9]+$'
      AND split_part(name, '$', 2)::integer NOT IN (SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL)
  LOOP
    BEGIN
      PERFORM dbms_pipe.remove_pipe(p.name);
    EXCEPTION WHEN OTHERS THEN
      -- A pipe made private by another user is not ours to remove; the next call tries again.
      NULL;
    END;
  END LOOP;
END
$$;

-- A pipe of its own for every call; it becomes the pipe that this session's reports go
-- to. A job's progress shows what it works on (a file path, say) and steers its window, so
-- the pipe is private to the login that asked for it: the pipe server lets no other login
-- read, send to, purge or remove it. Its name ends in random characters, so that no other
-- login can take the name first.
CREATE FUNCTION nax_background.get_pipename() RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  pipe text;
BEGIN
  CALL nax_background.remove_ended_pipes();
  pipe := nax_background.pipe_prefix() || pg_backend_pid() || '$' || nextval('nax_background.pipe_seq') || '$'
          || replace(gen_random_uuid()::text, '-', '');
  PERFORM dbms_pipe.create_pipe(pipe, NULL, true);
  PERFORM set_config('nax.background_pipename', pipe, false);
  RETURN pipe;
END
$$;

-- Sends one message with the pairs of the values given, in the order percentage, status,
-- log line. Without a pipe name (get_pipename not called in this session) the job runs
-- without progress. The send does not wait: progress must never hold a job up.
CREATE PROCEDURE nax_background.report(i_percent numeric, i_status text, i_log_line text)
LANGUAGE plpgsql AS $$
DECLARE
  pipe text := coalesce(current_setting('nax.background_pipename', true), '');
BEGIN
  IF pipe = '' OR (i_percent IS NULL AND i_status IS NULL AND i_log_line IS NULL) THEN
    RETURN;
  END IF;
  IF i_percent IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(1), dbms_pipe.pack_message(i_percent);
  END IF;
  IF i_status IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(0), dbms_pipe.pack_message(i_status);
  END IF;
  IF i_log_line IS NOT NULL THEN
    PERFORM dbms_pipe.pack_message(2), dbms_pipe.pack_message(i_log_line);
  END IF;
  PERFORM dbms_pipe.send_message(pipe, 0);
END
$$;

CREATE PROCEDURE nax_background.report_status(i_status text)
LANGUAGE sql AS $$
  CALL nax_background.report(NULL, i_status, NULL)
$$;

CREATE PROCEDURE nax_background.report_percent(i_percent numeric)
LANGUAGE sql AS $$
  CALL nax_background.report(i_percent, NULL, NULL)
$$;

CREATE PROCEDURE nax_background.report_log(i_log_line text)
LANGUAGE sql AS $$
  CALL nax_background.report(NULL, NULL, i_log_line)
$$;

-- The demonstration job: i_steps steps of i_step_seconds each; after each step it reports
-- the percentage done, the step as status and a log line, in one message. With
-- i_fail_at_step it fails with an application error when it reaches that step. A cancel
-- stops it during a step, as it stops any statement.
CREATE PROCEDURE nax_background.demo_job(i_steps integer DEFAULT 5, i_step_seconds numeric DEFAULT 1,
                                         i_fail_at_step integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF i_steps IS NULL OR i_steps < 1 THEN
    PERFORM nax_compat.nax_raise(-20301, 'Demojobben trenger minst ett steg');
  END IF;
  CALL nax_background.report_status('Demojobben starter');
  FOR n IN 1 .. i_steps LOOP
    IF n = i_fail_at_step THEN
      PERFORM nax_compat.nax_raise(-20302, format('Demojobben feilet i steg %s av %s', n, i_steps));
    END IF;
    PERFORM pg_sleep(greatest(i_step_seconds, 0));
    CALL nax_background.report(round(100.0 * n / i_steps, 1), format('Steg %s av %s', n, i_steps),
                               format('Steg %s er ferdig', n));
  END LOOP;
  CALL nax_background.report_status('Demojobben er ferdig');
END
$$;
